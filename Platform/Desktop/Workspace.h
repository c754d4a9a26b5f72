// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/RunningApplication.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// The user's desktop as a whole: which applications run, which one is in
// front, and when that changes. Every member may be called from any thread.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Nothing when no application is in front.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;

    // Every running application, in the order they were launched.
    virtual std::vector<RunningApplication> runningApplications() const = 0;

    // Calls `handler` on `queue` each time an application becomes the
    // frontmost one, with that application, or with nothing when the
    // desktop's notice does not say which one it was. Ends when the returned
    // subscription goes; a call already waiting on the queue is then dropped.
    [[nodiscard]] virtual Subscription observeApplicationActivation(
        std::shared_ptr<Queue> queue, std::function<void(const std::optional<RunningApplication>&)> handler) = 0;
};

} // namespace platform
