// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/HID/HIDService.h"
#include "Platform/HID/sim/SimHIDState.h"

#include <memory>

namespace platform {

// A handle on one simulated device. It reads the device's current state on
// every call, so a device that was detached reads nothing and refuses every
// write, as a real service of an unplugged device does.
class SimHIDService final : public HIDService {
public:
    SimHIDService(std::shared_ptr<SimHIDState> state, SimHIDDeviceID device);

    bool conformsTo(HIDUsage usage) const override;
    std::optional<std::uint64_t> registryEntryID() const override;
    std::optional<HIDPropertyValue> property(std::string_view key) const override;
    bool setProperty(std::string_view key, const HIDPropertyValue& value) override;

    SimHIDDeviceID device() const { return device_; }

private:
    const std::shared_ptr<SimHIDState> state_;
    const SimHIDDeviceID device_;
};

} // namespace platform
