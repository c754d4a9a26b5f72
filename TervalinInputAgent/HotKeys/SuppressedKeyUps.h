// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/InputEvent.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace tervalin::input_agent {

// The key-ups a hot-key stage still owes: a key-down that the stage consumed
// marks its key code, and the matching key-up is consumed too, so that the
// frontmost application never sees a lone key-up. A mark lives until the
// next key-up of its key code. Key codes of 256 and above are never marked.
// A fixed table, used on the event-tap thread only.
class SuppressedKeyUps {
public:
    static constexpr std::int64_t keyCodeLimit = 256;

    void suppress(std::int64_t keyCode) noexcept
    {
        if (inRange(keyCode))
            marks_[static_cast<std::size_t>(keyCode)] = true;
    }

    // True, clearing the mark, when the key code is marked.
    bool consume(std::int64_t keyCode) noexcept
    {
        return inRange(keyCode) && std::exchange(marks_[static_cast<std::size_t>(keyCode)], false);
    }

    // The key code of a key event.
    static std::int64_t keyCodeOf(const platform::InputEvent& event) noexcept
    {
        return event.integerValueField(platform::InputEventField::keyboardEventKeycode);
    }

private:
    static bool inRange(std::int64_t keyCode) noexcept { return keyCode >= 0 && keyCode < keyCodeLimit; }

    std::array<bool, keyCodeLimit> marks_{};
};

} // namespace tervalin::input_agent
