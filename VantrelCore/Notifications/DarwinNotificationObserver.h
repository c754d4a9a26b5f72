// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"
#include "Platform/Notify/Notify.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vantrel::core {

// One registration for a notification name: `handler` runs on `queue` for
// every delivered post of exactly that name, posts of this process included,
// until the observer is destroyed. Releasing the observer is the way to stop
// observing; once it is gone the handler is never called again.
//
// Registering does not throw: an observer whose registration failed never
// calls its handler and says why in registrationError(), so that its owner
// can log it instead of waiting for posts that will never come.
class DarwinNotificationObserver {
public:
    DarwinNotificationObserver(platform::Notify& notify, std::string name, std::shared_ptr<platform::Queue> queue,
                               std::function<void()> handler);
    DarwinNotificationObserver(DarwinNotificationObserver&&) noexcept = default;
    DarwinNotificationObserver& operator=(DarwinNotificationObserver&&) noexcept = default;

    const std::string& name() const { return name_; }
    bool isRegistered() const { return registration_.isActive(); }
    const std::optional<std::string>& registrationError() const { return registrationError_; }

private:
    std::string name_;
    std::optional<std::string> registrationError_;
    platform::Subscription registration_;
};

} // namespace vantrel::core
