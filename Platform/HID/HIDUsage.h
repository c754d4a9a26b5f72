// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace platform {

// A HID usage: the page and the usage on it that a device says it serves.
struct HIDUsage {
    std::uint32_t page = 0;
    std::uint32_t usage = 0;

    bool operator==(const HIDUsage&) const = default;
};

// The usages the system's code looks for, by their HID numbers.
struct HIDUsages {
    static constexpr HIDUsage mouse{0x01, 0x02};    // Generic Desktop, Mouse
    static constexpr HIDUsage keyboard{0x01, 0x06}; // Generic Desktop, Keyboard
    static constexpr HIDUsage touchPad{0x0D, 0x05}; // Digitizer, Touch Pad
};

} // namespace platform
