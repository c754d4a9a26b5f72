// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace platform {

// The integer fields of an input event that the system lets programs read
// and write, numbered as the system numbers them.
enum class InputEventField : std::uint32_t {
    keyboardEventAutorepeat = 8, // non-zero on an auto-repeated key-down
    keyboardEventKeycode = 9,    // the virtual key code
    scrollWheelEventDeltaAxis1 = 11,
    scrollWheelEventDeltaAxis2 = 12,
    eventSourceUserData = 42, // free for the poster: marks an event as one's own
    scrollWheelEventIsContinuous = 88,
    scrollWheelEventFixedPtDeltaAxis1 = 93, // 16.16 fixed point
    scrollWheelEventFixedPtDeltaAxis2 = 94,
    scrollWheelEventPointDeltaAxis1 = 96, // pixels
    scrollWheelEventPointDeltaAxis2 = 97,
};

} // namespace platform
