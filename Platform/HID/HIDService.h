// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/HID/HIDPropertyValue.h"
#include "Platform/HID/HIDUsage.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// One service of the HID event system: a device, or one function of a
// device, that delivers events. A handle stays valid after its device is
// gone; from then on it reads nothing and every write is refused. Every
// member may be called from any thread.
class HIDService {
public:
    virtual ~HIDService() = default;

    // Whether the service serves this usage; a service may serve several.
    virtual bool conformsTo(HIDUsage usage) const = 0;
    // The service's entry in the system's device registry, unique while the
    // system runs and never reused for another device. Nothing when the
    // system does not give it as a number.
    virtual std::optional<std::uint64_t> registryEntryID() const = 0;

    // Nothing when the service has no such property.
    virtual std::optional<HIDPropertyValue> property(std::string_view key) const = 0;
    // Whether the service took the value; one it took reads back.
    virtual bool setProperty(std::string_view key, const HIDPropertyValue& value) = 0;
};

} // namespace platform
