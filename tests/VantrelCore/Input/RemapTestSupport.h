// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Input/EffectiveConfig.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "VantrelCore/Input/KeyboardEventSnapshot.h"

#include "Platform/Input/InputEvent.h"
#include "Platform/Input/InputEventFlags.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace vantrel::core::remap_test {

// Modifier bits, short enough to read a table row at a glance.
inline constexpr std::int64_t Sh = 1;
inline constexpr std::int64_t Ct = 2;
inline constexpr std::int64_t Op = 4;
inline constexpr std::int64_t Cm = 8;
inline constexpr std::int64_t Fn = 16;

inline constexpr const char* editor = "com.example.editor";
inline constexpr const char* terminal = "com.apple.Terminal";
inline constexpr const char* finder = "com.apple.finder";
inline constexpr const char* ownApp = "com.caldremon.tervalin";

// Windows mode on, kill switch off, the default sections, and the given
// application in front, on a desktop whose shortcut key is Command: the
// rules as written, which a Linux desktop (Control) makes the keys as typed.
inline EffectiveConfig activeConfig(std::optional<std::string> frontmost = std::string(editor),
                                    KeyboardMode mode = KeyboardMode::smart,
                                    platform::ShortcutConvention shortcuts = platform::ShortcutConvention::commandKey)
{
    EffectiveConfig cfg;
    cfg.windowsMode = true;
    cfg.keyboard.mode = mode;
    cfg.frontmostBundleID = std::move(frontmost);
    cfg.shortcuts = shortcuts;
    return cfg;
}

inline KeyboardEventSnapshot down(std::uint16_t keyCode, std::int64_t modifiers = 0)
{
    return {KeyboardEventPhase::keyDown, keyCode, {modifiers}};
}

inline KeyboardEventSnapshot up(std::uint16_t keyCode, std::int64_t modifiers = 0)
{
    return {KeyboardEventPhase::keyUp, keyCode, {modifiers}};
}

// The platform key event of `snapshot`, with caps lock on as well: a bit
// that the remapping clears when it rewrites the event and keeps otherwise.
inline platform::InputEvent keyEvent(const KeyboardEventSnapshot& snapshot)
{
    return platform::InputEvent::keyboard(snapshot.keyCode, snapshot.phase == KeyboardEventPhase::keyDown,
                                          KeyboardEventFlags::fromModifiers(snapshot.modifiers)
                                              | platform::InputEventFlags::alphaShift);
}

// The key event as the remapping leaves it when it delivers `snapshot`
// instead of `typed`.
inline platform::InputEvent expectedKeyEvent(const KeyboardEventSnapshot& typed, const KeyboardEventSnapshot& delivered)
{
    if (delivered == typed)
        return keyEvent(typed);
    return platform::InputEvent::keyboard(delivered.keyCode, delivered.phase == KeyboardEventPhase::keyDown,
                                          KeyboardEventFlags::fromModifiers(delivered.modifiers));
}

} // namespace vantrel::core::remap_test

namespace platform {

inline void PrintTo(const InputEvent& event, std::ostream* out)
{
    *out << "event type " << static_cast<std::uint32_t>(event.type()) << " key "
         << event.integerValueField(InputEventField::keyboardEventKeycode) << " flags 0x" << std::hex << event.flags()
         << std::dec;
}

} // namespace platform

namespace vantrel::core {

inline void PrintTo(const KeyboardEventSnapshot& snapshot, std::ostream* out)
{
    *out << (snapshot.phase == KeyboardEventPhase::keyDown ? "down " : "up ") << snapshot.keyCode << " mods "
         << snapshot.modifiers.rawValue;
}

} // namespace vantrel::core
