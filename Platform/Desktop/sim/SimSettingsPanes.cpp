// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimSettingsPanes.h"

namespace platform {

// Looks the pane up in a set of unavailable ones and logs it only if it opens, so a refused pane
// does not appear in opened(). A pane that setAvailable() was not called for is not in the set and
// therefore opens.
DesktopOpenResult SimSettingsPanes::openPane(SettingsPane pane)
{
    std::lock_guard lock(mutex_);
    if (unavailable_.contains(pane))
        return DesktopOpenResult::failed("These settings are not available on this desktop.");
    opened_.push_back(pane);
    return DesktopOpenResult::success();
}

void SimSettingsPanes::setAvailable(SettingsPane pane, bool available)
{
    std::lock_guard lock(mutex_);
    if (available)
        unavailable_.erase(pane);
    else
        unavailable_.insert(pane);
}

std::vector<SettingsPane> SimSettingsPanes::opened() const
{
    std::lock_guard lock(mutex_);
    return opened_;
}

} // namespace platform
