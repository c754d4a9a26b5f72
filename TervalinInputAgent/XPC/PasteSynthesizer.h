#pragma once

#include "Platform/Input/InputSystem.h"

#include <cstdint>

namespace tervalin::input_agent {

// Pastes for the application's clipboard history: types Command-V into the
// frontmost application as if the user had. The two key events carry a
// marker in their source user-data field, so that when they come back
// through the agent's own event tap the clipboard hot-key stage lets them
// pass; otherwise a clipboard hot key of Command-V would reopen the panel the
// user just pasted from.
class PasteSynthesizer {
public:
    // One fixed value, known to the clipboard hot-key stage.
    static constexpr std::int64_t marker = 0x54564C50;
    // The V key of the ANSI layout.
    static constexpr std::uint16_t vKeyCode = 9;

    explicit PasteSynthesizer(platform::InputSystem& input) : input_(input) {}

    // Posts key-down then key-up of V with exactly the Command flag, whatever
    // modifiers are held. Posts nothing, and returns false, when either event
    // cannot be made.
    bool post() const;

private:
    platform::InputSystem& input_;
};

} // namespace tervalin::input_agent
