// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <functional>
#include <memory>

namespace platform {

// Tells, as soon as the desktop knows, that its window list may have
// changed: a window came or went, was shown or hidden, the stacking
// changed, a listed window was minimised or restored, changed its state or
// its desktop, another window became the active one, or another desktop
// became the current one. Apart from that it tells of what a list
// describes of each window without changing which windows it holds: a
// title, a position or a size. It says nothing about what changed;
// whoever listens asks for the list again, so that one who heard nothing
// need ask nothing. Every member may be called from any thread.
class WindowListWatch {
public:
    virtual ~WindowListWatch() = default;

    // `handler` runs on `queue`, at least once after every change, until the
    // subscription ends; a burst of changes may come as fewer calls.
    [[nodiscard]] virtual Subscription observeWindowListChanges(std::shared_ptr<Queue> queue,
                                                                std::function<void()> handler) = 0;
    // Likewise after every change of a listed window's title, position or
    // size; a window dragged across the screen may come as a stream.
    [[nodiscard]] virtual Subscription observeWindowDetailChanges(std::shared_ptr<Queue> queue,
                                                                  std::function<void()> handler) = 0;
};

} // namespace platform
