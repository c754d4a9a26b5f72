// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/HID/HIDNotificationPort.h"
#include "Platform/HID/HIDPropertyValue.h"
#include "Platform/HID/HIDUsage.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The script's own name for a simulated device; the order of attachment.
using SimHIDDeviceID = std::uint64_t;

// A device a script plugs in: the usages it serves, its registry entry (none
// for a device the system cannot number) and its properties as the device
// reports them when it arrives.
struct SimHIDDevice {
    std::vector<HIDUsage> usages;
    std::optional<std::uint64_t> registryEntryID;
    std::map<std::string, HIDPropertyValue, std::less<>> properties;
};

// One property write that a service received, and whether it took it.
struct SimHIDWrite {
    SimHIDDeviceID device = 0;
    std::string key;
    HIDPropertyValue value;
    bool accepted = false;

    bool operator==(const SimHIDWrite&) const = default;
};

} // namespace platform
