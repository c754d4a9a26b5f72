// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/HID/HIDEventSystemClient.h"
#include "Platform/HID/HIDNotificationPort.h"

#include <memory>

namespace platform {

// The system's HID devices: its event system's services, whose properties
// steer how the pointer moves, and notices when devices come and go.
class HIDEventSystem {
public:
    virtual ~HIDEventSystem() = default;

    // Nothing when the system refuses a client.
    virtual std::shared_ptr<HIDEventSystemClient> createClient() = 0;
    // A port delivering on `queue`; nothing when the system has none to give.
    virtual std::unique_ptr<HIDNotificationPort> createNotificationPort(std::shared_ptr<Queue> queue) = 0;
};

} // namespace platform
