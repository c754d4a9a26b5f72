// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/XPC/PasteSynthesizer.h"

#include "Platform/Input/InputEventFlags.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace tervalin::input_agent {

namespace {

// Terminal emulators, by their WM_CLASS (either name, letter case ignored),
// which paste on Control-Shift-V.
constexpr std::array<std::string_view, 8> terminalClasses = {
    "xterm", "urxvt", "gnome-terminal", "konsole", "xfce4-terminal", "kitty", "alacritty", "tilix",
};

bool isTerminalName(std::string_view name)
{
    return std::ranges::any_of(terminalClasses, [name](std::string_view terminal) {
        return std::ranges::equal(name, terminal, [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
    });
}

} // namespace

std::uint64_t PasteSynthesizer::pasteFlags(const std::optional<platform::WindowClassNames>& focused)
{
    const bool terminal = focused && (isTerminalName(focused->className) || isTerminalName(focused->instance));
    return terminal ? platform::InputEventFlags::control | platform::InputEventFlags::shift
                    : platform::InputEventFlags::control;
}

bool PasteSynthesizer::post() const
{
    using platform::EventSourceStateID;
    auto keyDown = input_.createKeyboardEvent(EventSourceStateID::combinedSessionState, vKeyCode, true);
    auto keyUp = input_.createKeyboardEvent(EventSourceStateID::combinedSessionState, vKeyCode, false);
    if (!keyDown || !keyUp)
        return false;
    const std::uint64_t flags = pasteFlags(focusedClass_ ? focusedClass_() : std::nullopt);
    for (auto* event : {&*keyDown, &*keyUp}) {
        // Held modifiers would turn the paste into another command.
        event->setFlags(flags);
        event->setIntegerValueField(platform::InputEventField::eventSourceUserData, marker);
    }
    // Out as one: an agent that ends in between must not leave the key down.
    input_.postTogether({*keyDown, *keyUp});
    return true;
}

} // namespace tervalin::input_agent
