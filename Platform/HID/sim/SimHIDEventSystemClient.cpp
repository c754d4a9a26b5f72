// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/HID/sim/SimHIDEventSystemClient.h"

#include "Platform/HID/sim/SimHIDService.h"

#include <utility>

namespace platform {

// Answers a listing from the shared simulation state: it gathers the ids of attached devices under
// the state's mutex, then makes a new service handle for each id.
SimHIDEventSystemClient::SimHIDEventSystemClient(std::shared_ptr<SimHIDState> state) : state_(std::move(state)) {}

std::optional<std::vector<std::shared_ptr<HIDService>>> SimHIDEventSystemClient::services() const
{
    std::vector<SimHIDDeviceID> attached;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->serviceListingFails)
            return std::nullopt;
        for (const auto& [id, device] : state_->devices) {
            if (device.attached)
                attached.push_back(id);
        }
    }
    // The lock is already released here, so the list reflects the moment the ids were gathered,
    // not the moment it is returned.
    std::vector<std::shared_ptr<HIDService>> services;
    services.reserve(attached.size());
    for (SimHIDDeviceID id : attached)
        services.push_back(std::make_shared<SimHIDService>(state_, id));
    return services;
}

} // namespace platform
