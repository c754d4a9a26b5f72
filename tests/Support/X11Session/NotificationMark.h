// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "X11Session.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"
#include "Platform/Notify/Notify.h"

#include <atomic>
#include <memory>
#include <string>

namespace tervalin::testing {

// Whether every notification posted to this process before a call has
// reached its handler on `queue`. Our receiving thread reads, each time it
// wakes, every socket that holds something, in an order of its own, and
// hands it to the queue: a notification handled says nothing of another
// posted before it. A mark of the test's own, posted now and handled on the
// same queue, shows that the thread woke after those posts were in; a
// second, posted once the first is handled, comes behind everything that
// thread read along with the first.
class NotificationMark {
public:
    // `name`: a notification nobody but this test posts or hears.
    NotificationMark(platform::Notify& notify, std::shared_ptr<platform::Queue> queue, std::string name);

    bool caughtUp(WaitSite site = {});

private:
    platform::Notify& notify_;
    const std::string name_;
    std::atomic<int> marked_{0};
    platform::Subscription marks_;
};

} // namespace tervalin::testing
