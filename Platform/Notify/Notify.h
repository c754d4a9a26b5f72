// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Named notifications between the processes of one user: a post says only
// that something happened ("com.caldremon.tervalin.config.didChange"); the
// receiver reads whatever data it needs from shared files.
//
// - A post reaches every registration for exactly that name, in any process
//   of the user, the poster's own registrations included.
// - Posts may coalesce: several posts that arrive before a registration's
//   handler gets to run produce one call.
// - Posting never fails from the caller's point of view and may be done from
//   any thread, including latency-sensitive ones.
class Notify {
public:
    virtual ~Notify() = default;

    virtual void post(std::string_view name) = 0;

    // Calls `handler` on `queue` for each delivered post of `name` until the
    // returned subscription is released or cancelled. Once cancel returns the
    // handler is never called again, even for a delivery already waiting on
    // the queue; a call running on another thread at that moment is waited
    // for (so cancel from another thread must not hold anything that handler
    // waits on). Cancelling from inside the handler is fine. Throws
    // NotifyError when the registration cannot be made.
    [[nodiscard]] virtual Subscription registerHandler(
        std::string name, std::shared_ptr<Queue> queue, std::function<void()> handler) = 0;
};

} // namespace platform
