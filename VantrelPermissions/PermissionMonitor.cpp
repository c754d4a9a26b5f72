// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelPermissions/PermissionMonitor.h"

#include <stdexcept>

namespace vantrel::permissions {

PermissionMonitor::PermissionMonitor(std::shared_ptr<PermissionProviding> provider, platform::Scheduler& scheduler)
    : provider_(std::move(provider)), scheduler_(scheduler), snapshot_(provider_->currentSnapshot())
{
}

void PermissionMonitor::start(platform::Duration interval)
{
    if (interval <= platform::Duration::zero())
        throw std::invalid_argument("PermissionMonitor::start: the interval must be positive");
    refresh();
    // The monitor lives and ticks on the main queue, and releasing it
    // cancels the timer there, so a tick never finds it gone. On the beat,
    // so that other timers of the same interval share its wake-ups.
    timer_ = scheduler_.scheduleRepeatingOnTheBeat(scheduler_.mainQueue(), interval, [this] { refresh(); });
}

void PermissionMonitor::refresh()
{
    PermissionSnapshot current = provider_->currentSnapshot();
    if (current != snapshot_.get())
        snapshot_.set(std::move(current));
}

void PermissionMonitor::request(VantrelPermission permission)
{
    provider_->request(permission);
    refresh();
}

void PermissionMonitor::openSettings(VantrelPermission permission) { provider_->openSettings(permission); }

} // namespace vantrel::permissions
