// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/HID/HIDService.h"
#include "Platform/HID/x11/X11DeviceProperties.h"
#include "Platform/X11/X11Connection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <xcb/xinput.h>

namespace platform {

// An X input device as the pointer settings see it.
struct X11HIDDevice {
    xcb_input_device_id_t id = 0;
    std::string name;
    HIDUsage usage;
    std::uint64_t registryID = 0;
};

// One X input device (a slave of the master pointer or keyboard) as a HID
// service. Its identity: "Product" is the device name, "VendorID" and
// "ProductID" come from its "Device Product ID" property. Its pointer
// motion is libinput's, through the device's libinput properties:
//
//   HIDPointerAcceleration (mice), HIDTrackpadAcceleration (touchpads):
//     -1 is libinput's flat acceleration profile; any other number its
//     adaptive profile, which reads as 0.6875.
//   HIDPointerAccelerationMultiplier: libinput's acceleration speed s
//     (-1 to 1) as the multiplier 2^(2s): 0.25 slowest, 1 as the device
//     comes, 4 fastest.
//   NaturalScrolling (mice and touchpads): libinput's natural scrolling,
//     1 on and 0 off; any number but 0 writes it on.
//   ScrollSpeedMultiplier (touchpads only): the device's scroll distance
//     default over its scroll distance, the finger movement per wheel click,
//     which the driver keeps within 10 to 50 of its pixels (a multiplier of
//     1.5 to 0.3 with its usual default of 15); a multiplier beyond that
//     writes the nearest distance. Mice have none: on them the distance
//     steers only scrolling with a held button, never the wheel.
//
// A value written reads back as written. A device without those properties
// (a virtual one, or one another driver serves) has none of them and takes
// no write. Once the device is gone nothing reads and every write is
// refused, even when another device takes over its number.
class X11HIDService final : public HIDService {
public:
    X11HIDService(std::shared_ptr<X11Connection> connection, X11HIDDevice device);

    bool conformsTo(HIDUsage usage) const override { return usage == device_.usage; }
    std::optional<std::uint64_t> registryEntryID() const override { return device_.registryID; }
    std::optional<HIDPropertyValue> property(std::string_view key) const override;
    bool setProperty(std::string_view key, const HIDPropertyValue& value) override;

    // Whether the device has libinput's acceleration properties.
    bool hasAccelerationProperties() const;
    // Whether the device has libinput's natural scrolling.
    bool hasNaturalScrolling() const;

    // The registry number of a device: stable for the same device for as
    // long as the server runs, whichever process asks.
    static std::uint64_t registryIDOf(xcb_input_device_id_t id, const std::string& name, const std::string& node);

private:
    bool isAccelerationKey(std::string_view key) const;
    bool isScrollSpeedKey(std::string_view key) const;
    bool stillThere() const;
    // The number as written when the device still holds what was written.
    std::optional<HIDPropertyValue> asWritten(std::string_view key, std::uint32_t raw) const;

    const std::shared_ptr<X11Connection> connection_;
    const X11DeviceProperties properties_;
    const X11HIDDevice device_;
    mutable std::mutex mutex_;
    std::map<std::string, std::pair<HIDPropertyValue, std::uint32_t>, std::less<>> written_;
};

} // namespace platform
