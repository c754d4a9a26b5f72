// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/HID/HIDNotificationPort.h"
#include "Platform/HID/sim/SimHIDState.h"

#include <atomic>
#include <memory>

namespace platform {

// Delivers the simulated system's device notices on the port's queue until
// the port is destroyed.
class SimHIDNotificationPort final : public HIDNotificationPort {
public:
    SimHIDNotificationPort(std::shared_ptr<SimHIDState> state, std::shared_ptr<Queue> queue);
    ~SimHIDNotificationPort() override;
    SimHIDNotificationPort(const SimHIDNotificationPort&) = delete;
    SimHIDNotificationPort& operator=(const SimHIDNotificationPort&) = delete;

    [[nodiscard]] HIDNotificationRegistration addDeviceNotification(
        HIDDeviceNotice kind, std::function<void()> handler) override;

private:
    const std::shared_ptr<SimHIDState> state_;
    const std::shared_ptr<Queue> queue_;
    // Seen by every delivery of this port; false once the port is gone.
    const std::shared_ptr<std::atomic<bool>> open_ = std::make_shared<std::atomic<bool>>(true);
};

} // namespace platform
