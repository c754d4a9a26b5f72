// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/HID/sim/SimHIDService.h"

#include <algorithm>
#include <utility>

namespace platform {

// Reads and writes one simulated device through shared state. The handle holds just that state and
// an id, so each query or write locks the mutex and looks the device up afresh. The id must be in
// the device map, or at() throws std::out_of_range.
SimHIDService::SimHIDService(std::shared_ptr<SimHIDState> state, SimHIDDeviceID device)
    : state_(std::move(state)), device_(device)
{
}

// Does not look at the attached flag, so usage and registry ID still answer after a detach.
bool SimHIDService::conformsTo(HIDUsage usage) const
{
    std::lock_guard lock(state_->mutex);
    const auto& usages = state_->devices.at(device_).description.usages;
    return std::find(usages.begin(), usages.end(), usage) != usages.end();
}

std::optional<std::uint64_t> SimHIDService::registryEntryID() const
{
    std::lock_guard lock(state_->mutex);
    return state_->devices.at(device_).description.registryEntryID;
}

std::optional<HIDPropertyValue> SimHIDService::property(std::string_view key) const
{
    std::lock_guard lock(state_->mutex);
    const auto& device = state_->devices.at(device_);
    if (!device.attached)
        return std::nullopt;
    const auto found = device.description.properties.find(key);
    if (found == device.description.properties.end())
        return std::nullopt;
    return found->second;
}

bool SimHIDService::setProperty(std::string_view key, const HIDPropertyValue& value)
{
    std::lock_guard lock(state_->mutex);
    auto& device = state_->devices.at(device_);
    const bool accepted = device.attached && !device.refusedWrites.contains(key);
    if (accepted)
        device.description.properties.insert_or_assign(std::string(key), value);
    // Refused writes are recorded too, with accepted false, under the same lock that decided them.
    state_->writes.push_back({device_, std::string(key), value, accepted});
    return accepted;
}

} // namespace platform
