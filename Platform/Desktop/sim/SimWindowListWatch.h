// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/WindowListWatch.h"
#include "Platform/Desktop/sim/SimObserverList.h"
#include "Platform/Desktop/sim/SimWindowServerList.h"

namespace platform {

// The window-list announcements of a scripted desktop: the script says
// when its windows changed, or the watch follows a simulated window server
// and announces what its script changes there.
class SimWindowListWatch final : public WindowListWatch {
public:
    SimWindowListWatch() = default;
    // Follows `server` until the watch goes; the server outlives it.
    explicit SimWindowListWatch(SimWindowServerList& server);
    ~SimWindowListWatch() override;
    SimWindowListWatch(const SimWindowListWatch&) = delete;
    SimWindowListWatch& operator=(const SimWindowListWatch&) = delete;

    Subscription observeWindowListChanges(std::shared_ptr<Queue> queue, std::function<void()> handler) override;
    Subscription observeWindowDetailChanges(std::shared_ptr<Queue> queue, std::function<void()> handler) override;

    // --- The script: the windows changed; a window's title, position or
    // size changed.
    void announceChange() const;
    void announceDetailChange() const;
    std::size_t observerCount() const { return observers_.count() + detailObservers_.count(); }

private:
    SimObserverList<> observers_;
    SimObserverList<> detailObservers_;
    SimWindowServerList* followed_ = nullptr;
};

} // namespace platform
