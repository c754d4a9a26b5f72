// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace platform {

// Names of the HID service properties that the system reads or writes.
struct HIDPropertyKeys {
    // Identity, as the device reports it.
    static constexpr std::string_view vendorID = "VendorID";   // number
    static constexpr std::string_view productID = "ProductID"; // number
    static constexpr std::string_view product = "Product";     // text
    static constexpr std::string_view transport = "Transport"; // text, e.g. "USB", "Bluetooth"

    // Pointer motion. The acceleration curve of a mouse and of a trackpad
    // (-1 switches acceleration off), and the speed multiplier of both.
    static constexpr std::string_view pointerAcceleration = "HIDPointerAcceleration";
    static constexpr std::string_view trackpadAcceleration = "HIDTrackpadAcceleration";
    static constexpr std::string_view pointerAccelerationMultiplier = "HIDPointerAccelerationMultiplier";

    // Scrolling. The direction: 1 when content follows the fingers
    // (natural), 0 when it moves against them as a classic wheel scrolls
    // it. The speed of finger scrolling as a multiplier of the device's
    // own (1 as the device comes).
    static constexpr std::string_view naturalScrolling = "NaturalScrolling";
    static constexpr std::string_view scrollSpeedMultiplier = "ScrollSpeedMultiplier";
};

} // namespace platform
