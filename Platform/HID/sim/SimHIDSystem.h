// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/HID/HIDEventSystem.h"
#include "Platform/HID/sim/SimHIDDevice.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SimHIDState;

// The HID devices of a simulated machine, for tests and the demo desktop. A
// script plugs devices in and out, plays the user changing a setting, and
// makes the system refuse things; every property write a service received is
// recorded.
//
// It behaves as the real system does: services are listed in the order their
// devices arrived; a service keeps the values written to it; the handle of a
// device that is gone reads nothing and refuses writes; each arrival and
// departure of any HID device, pointer or not, is one notice to every
// registration of that kind, on its port's queue. Every member may be called
// from any thread.
class SimHIDSystem final : public HIDEventSystem {
public:
    SimHIDSystem();
    ~SimHIDSystem() override;
    SimHIDSystem(const SimHIDSystem&) = delete;
    SimHIDSystem& operator=(const SimHIDSystem&) = delete;

    std::shared_ptr<HIDEventSystemClient> createClient() override;
    std::unique_ptr<HIDNotificationPort> createNotificationPort(std::shared_ptr<Queue> queue) override;

    // --- The script.
    // Plugs a device in; it is listed last.
    SimHIDDeviceID attach(SimHIDDevice device);
    // Unplugs it. Detaching a device that is not attached does nothing.
    void detach(SimHIDDeviceID device);
    // A value the device reports from now on, as when the user changes a
    // setting elsewhere; not recorded as a write.
    void setProperty(SimHIDDeviceID device, std::string key, HIDPropertyValue value);
    // From now on the device refuses (or again takes) writes of `key`.
    void refuseWrites(SimHIDDeviceID device, std::string key, bool refuse = true);
    void setClientCreationFails(bool fails);
    void setServiceListingFails(bool fails);
    void setNotificationPortFails(bool fails);
    // The status with which asking for notices of `kind` fails from now on;
    // 0 lets it succeed.
    void setNotificationStatus(HIDDeviceNotice kind, int status);

    // --- What happened.
    // The device's value now, also after it was detached.
    std::optional<HIDPropertyValue> property(SimHIDDeviceID device, std::string_view key) const;
    bool isAttached(SimHIDDeviceID device) const;
    // Every write, in order.
    std::vector<SimHIDWrite> writes() const;
    void clearWrites();
    // Registrations for device notices that have not ended.
    std::size_t notificationCount() const;

private:
    const std::shared_ptr<SimHIDState> state_;
};

} // namespace platform
