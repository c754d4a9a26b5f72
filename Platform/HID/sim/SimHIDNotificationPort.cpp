// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/HID/sim/SimHIDNotificationPort.h"

#include <utility>

namespace platform {

// Adds each handler to the shared state's observers for its kind of notice, to be called on the
// port's queue. A flag shared with the port wraps every handler; once the destructor clears it,
// later calls do nothing.
SimHIDNotificationPort::SimHIDNotificationPort(std::shared_ptr<SimHIDState> state, std::shared_ptr<Queue> queue)
    : state_(std::move(state)), queue_(std::move(queue))
{
}

SimHIDNotificationPort::~SimHIDNotificationPort() { open_->store(false); }

HIDNotificationRegistration SimHIDNotificationPort::addDeviceNotification(
    HIDDeviceNotice kind, std::function<void()> handler)
{
    int status = 0;
    {
        std::lock_guard lock(state_->mutex);
        status = kind == HIDDeviceNotice::firstMatch ? state_->firstMatchStatus : state_->terminatedStatus;
    }
    if (status != 0)
        return {status, Subscription()};

    auto& observers = kind == HIDDeviceNotice::firstMatch ? state_->firstMatch : state_->terminated;
    // Captures the flag's shared_ptr rather than the port, so a late delivery can still read it.
    return {0, observers.add(queue_, [open = open_, handler = std::move(handler)] {
                if (open->load())
                    handler();
            })};
}

} // namespace platform
