// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimWindowListWatch.h"

namespace platform {

// Connects the server's single change callback to two observer lists: list changes go to one, any
// other change to the other, and each handler is then queued on its own queue.
SimWindowListWatch::SimWindowListWatch(SimWindowServerList& server) : followed_(&server)
{
    server.setChangeObserver([this](SimWindowChange change) {
        if (change == SimWindowChange::list)
            announceChange();
        else
            announceDetailChange();
    });
}

SimWindowListWatch::~SimWindowListWatch()
{
    // The callback captures `this`, so it is removed before the observer lists are destroyed. A
    // watch built without a server has nothing to detach.
    if (followed_ != nullptr)
        followed_->setChangeObserver({});
}

Subscription SimWindowListWatch::observeWindowListChanges(std::shared_ptr<Queue> queue, std::function<void()> handler)
{
    return observers_.add(std::move(queue), std::move(handler));
}

Subscription SimWindowListWatch::observeWindowDetailChanges(std::shared_ptr<Queue> queue,
                                                            std::function<void()> handler)
{
    return detailObservers_.add(std::move(queue), std::move(handler));
}

void SimWindowListWatch::announceChange() const { observers_.notify(); }

void SimWindowListWatch::announceDetailChange() const { detailObservers_.notify(); }

} // namespace platform
