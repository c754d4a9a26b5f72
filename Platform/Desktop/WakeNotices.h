// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <functional>
#include <memory>

namespace platform {

// The desktop's notice that the machine woke from sleep. Devices may come
// back from sleep with their own settings, so whoever set them listens here.
// Every member may be called from any thread.
class WakeNotices {
public:
    virtual ~WakeNotices() = default;

    // Calls `handler` on `queue` each time the machine did wake. Ends when
    // the returned subscription goes; a call already waiting on the queue is
    // then dropped.
    [[nodiscard]] virtual Subscription observeDidWake(std::shared_ptr<Queue> queue, std::function<void()> handler) = 0;
};

} // namespace platform
