// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/FocusedWindowClass.h"
#include "Platform/Input/InputSystem.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tervalin::input_agent {

// Pastes for the application's clipboard history: types the paste keys into
// the focused application as if the user had: Control-V, or Control-Shift-V
// in a terminal emulator, where Control-V means something else. The two key
// events carry a marker in their source user-data field, so that when they
// come back through the agent's own event tap the clipboard hot-key stage
// lets them pass; otherwise a clipboard hot key on the same keys would reopen
// the panel the user just pasted from.
class PasteSynthesizer {
public:
    using FocusedClass = std::function<std::optional<platform::WindowClassNames>()>;

    // One fixed value, known to the clipboard hot-key stage.
    static constexpr std::int64_t marker = 0x54564C50;
    // The V key of the ANSI layout.
    static constexpr std::uint16_t vKeyCode = 9;

    // `focusedClass` tells the focused window's program; none: never a
    // terminal.
    explicit PasteSynthesizer(platform::InputSystem& input, FocusedClass focusedClass = {})
        : input_(input), focusedClass_(std::move(focusedClass))
    {
    }

    // The modifiers of the paste in a window of that program.
    static std::uint64_t pasteFlags(const std::optional<platform::WindowClassNames>& focused);

    // Posts key-down then key-up of V with exactly the paste's modifiers,
    // whatever modifiers are held. Posts nothing, and returns false, when
    // either event cannot be made.
    bool post() const;

private:
    platform::InputSystem& input_;
    FocusedClass focusedClass_;
};

} // namespace tervalin::input_agent
