// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelPermissions/PermissionProviding.h"
#include "VantrelPermissions/PermissionSnapshot.h"

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <memory>

namespace vantrel::permissions {

// The observable state of the permissions: the latest snapshot, published
// only when it differs from the one before, kept fresh by polling the
// provider on the main queue. Belongs to the main queue: it is made, used
// and released there. Releasing it ends the polling; no provider call
// follows.
class PermissionMonitor {
public:
    // Takes the provider's first snapshot without publishing it; does not
    // poll until started.
    PermissionMonitor(std::shared_ptr<PermissionProviding> provider, platform::Scheduler& scheduler);
    PermissionMonitor(const PermissionMonitor&) = delete;
    PermissionMonitor& operator=(const PermissionMonitor&) = delete;

    const PermissionSnapshot& snapshot() const { return snapshot_.get(); }
    // Each publication reaches the observer with the new snapshot, which
    // snapshot() already returns.
    [[nodiscard]] platform::Subscription observeSnapshot(platform::Published<PermissionSnapshot>::Observer observer)
    {
        return snapshot_.subscribe(std::move(observer));
    }

    // Refreshes once, then every `interval` on the main queue. A later start
    // replaces the polling with the new interval, so there is only ever one
    // timer. Throws std::invalid_argument, and changes nothing, for an
    // interval that is not positive.
    void start(platform::Duration interval);
    // Ends the polling, as an owner that outlives the scheduler does before
    // the scheduler goes; refresh and request still ask the provider.
    void stop() { timer_.cancel(); }
    // Asks the provider and publishes the answer when it differs.
    void refresh();
    // A request may change a grant at once, so it is followed by a refresh
    // rather than left for the next tick.
    void request(VantrelPermission permission);
    void openSettings(VantrelPermission permission);

private:
    const std::shared_ptr<PermissionProviding> provider_;
    platform::Scheduler& scheduler_;
    platform::Published<PermissionSnapshot> snapshot_;
    platform::Subscription timer_;
};

} // namespace vantrel::permissions
