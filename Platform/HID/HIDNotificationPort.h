// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"

#include <functional>

namespace platform {

enum class HIDDeviceNotice {
    // A HID device appeared.
    firstMatch,
    // A HID device went away.
    terminated,
};

// The outcome of asking for device notices: the system's status (0 when it
// agreed) and, when it did, the registration.
struct HIDNotificationRegistration {
    int status = 0;
    Subscription subscription;

    bool succeeded() const { return status == 0; }
};

// Where the system's notices about HID devices arrive: each port delivers on
// the queue it was made for. Destroying the port ends every registration made
// through it, with calls already waiting on the queue dropped.
class HIDNotificationPort {
public:
    virtual ~HIDNotificationPort() = default;

    // Calls `handler` on the port's queue once for each HID device of any
    // kind (keyboards too, not only pointer devices) that appears or goes
    // away, as `kind` says. Devices present when asking are not reported.
    [[nodiscard]] virtual HIDNotificationRegistration addDeviceNotification(
        HIDDeviceNotice kind, std::function<void()> handler) = 0;
};

} // namespace platform
