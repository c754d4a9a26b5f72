// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace platform {

// The kinds of input event, numbered as the system numbers them, so masks
// and stored values mean the same everywhere.
enum class InputEventType : std::uint32_t {
    null = 0,
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    systemDefined = 14,
    scrollWheel = 22,
    otherMouseDown = 25,
    otherMouseUp = 26,
    otherMouseDragged = 27,
    // Not events: what the system hands an event tap's callback after it has
    // disabled the tap, whatever the tap's mask says.
    tapDisabledByTimeout = 0xFFFFFFFE,
    tapDisabledByUserInput = 0xFFFFFFFF,
};

// A set of event types: bit n stands for the type numbered n.
using InputEventMask = std::uint64_t;

constexpr InputEventMask inputEventMaskBit(InputEventType type)
{
    const auto number = static_cast<std::uint32_t>(type);
    return number < 64 ? InputEventMask{1} << number : 0;
}

constexpr bool inputEventMaskContains(InputEventMask mask, InputEventType type)
{
    return (mask & inputEventMaskBit(type)) != 0;
}

} // namespace platform
