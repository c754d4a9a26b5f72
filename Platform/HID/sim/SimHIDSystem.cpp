// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/HID/sim/SimHIDSystem.h"

#include "Platform/HID/sim/SimHIDEventSystemClient.h"
#include "Platform/HID/sim/SimHIDNotificationPort.h"
#include "Platform/HID/sim/SimHIDState.h"

#include <stdexcept>
#include <utility>

namespace platform {

namespace {

// Drives the simulated machine: the script changes devices and failure flags in one shared state,
// which the clients and ports made here also receive. Calls that name a device look it up through
// one helper, which throws std::invalid_argument for an unknown id and returns a reference to be
// used only while the state's mutex is held. Arrivals and departures change the state under the
// lock first and send their notice after releasing it.
SimHIDState::Device& deviceIn(SimHIDState& state, SimHIDDeviceID device)
{
    const auto found = state.devices.find(device);
    if (found == state.devices.end())
        throw std::invalid_argument("no simulated HID device " + std::to_string(device));
    return found->second;
}

} // namespace

SimHIDSystem::SimHIDSystem() : state_(std::make_shared<SimHIDState>()) {}

SimHIDSystem::~SimHIDSystem() = default;

std::shared_ptr<HIDEventSystemClient> SimHIDSystem::createClient()
{
    std::lock_guard lock(state_->mutex);
    if (state_->clientCreationFails)
        return nullptr;
    // The constructor runs with the mutex held, so it must not lock the state itself.
    return std::make_shared<SimHIDEventSystemClient>(state_);
}

std::unique_ptr<HIDNotificationPort> SimHIDSystem::createNotificationPort(std::shared_ptr<Queue> queue)
{
    std::lock_guard lock(state_->mutex);
    if (state_->notificationPortFails)
        return nullptr;
    return std::make_unique<SimHIDNotificationPort>(state_, std::move(queue));
}

SimHIDDeviceID SimHIDSystem::attach(SimHIDDevice device)
{
    SimHIDDeviceID id = 0;
    {
        std::lock_guard lock(state_->mutex);
        // Ids only grow, from 1, and the map is ordered by id, so a new device sorts last. After
        // attaching 1 and 2 and detaching 1, the next is 3.
        id = state_->nextDevice++;
        state_->devices.emplace(id, SimHIDState::Device{std::move(device), true, {}});
    }
    // Sent once the device is in the map, so a handler that lists devices can find it. The mutex
    // is not recursive: code reached from here that locks it would deadlock if it were still held.
    state_->firstMatch.notify();
    return id;
}

void SimHIDSystem::detach(SimHIDDeviceID device)
{
    {
        std::lock_guard lock(state_->mutex);
        auto& known = deviceIn(*state_, device);
        if (!known.attached)
            return;
        // The entry stays in the map, which keeps old handles and the script's own queries
        // working.
        known.attached = false;
    }
    state_->terminated.notify();
}

void SimHIDSystem::setProperty(SimHIDDeviceID device, std::string key, HIDPropertyValue value)
{
    std::lock_guard lock(state_->mutex);
    deviceIn(*state_, device).description.properties.insert_or_assign(std::move(key), std::move(value));
}

// Affects writes made through a service; the script's setProperty() does not consult this set.
// Repeating a call with the same arguments changes nothing.
void SimHIDSystem::refuseWrites(SimHIDDeviceID device, std::string key, bool refuse)
{
    std::lock_guard lock(state_->mutex);
    auto& refused = deviceIn(*state_, device).refusedWrites;
    if (refuse)
        refused.insert(std::move(key));
    else
        refused.erase(key);
}

void SimHIDSystem::setClientCreationFails(bool fails)
{
    std::lock_guard lock(state_->mutex);
    state_->clientCreationFails = fails;
}

void SimHIDSystem::setServiceListingFails(bool fails)
{
    std::lock_guard lock(state_->mutex);
    state_->serviceListingFails = fails;
}

void SimHIDSystem::setNotificationPortFails(bool fails)
{
    std::lock_guard lock(state_->mutex);
    state_->notificationPortFails = fails;
}

// Any kind other than firstMatch sets the terminated status.
void SimHIDSystem::setNotificationStatus(HIDDeviceNotice kind, int status)
{
    std::lock_guard lock(state_->mutex);
    (kind == HIDDeviceNotice::firstMatch ? state_->firstMatchStatus : state_->terminatedStatus) = status;
}

std::optional<HIDPropertyValue> SimHIDSystem::property(SimHIDDeviceID device, std::string_view key) const
{
    std::lock_guard lock(state_->mutex);
    const auto& properties = deviceIn(*state_, device).description.properties;
    const auto found = properties.find(key);
    if (found == properties.end())
        return std::nullopt;
    return found->second;
}

bool SimHIDSystem::isAttached(SimHIDDeviceID device) const
{
    std::lock_guard lock(state_->mutex);
    return deviceIn(*state_, device).attached;
}

// Returns a copy taken under the lock, so later writes do not alter it.
std::vector<SimHIDWrite> SimHIDSystem::writes() const
{
    std::lock_guard lock(state_->mutex);
    return state_->writes;
}

void SimHIDSystem::clearWrites()
{
    std::lock_guard lock(state_->mutex);
    state_->writes.clear();
}

std::size_t SimHIDSystem::notificationCount() const
{
    return state_->firstMatch.count() + state_->terminated.count();
}

} // namespace platform
