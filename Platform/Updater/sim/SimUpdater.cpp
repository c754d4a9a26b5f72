// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Updater/sim/SimUpdater.h"

namespace platform {

// Keeps the handler of the first start, which later starts don't replace, and runs it whenever a
// test asks for a relaunch.
void SimUpdater::start(std::function<void()> willRelaunch)
{
    if (started_)
        return;
    started_ = true;
    willRelaunch_ = std::move(willRelaunch);
}

bool SimUpdater::relaunchIntoNewVersion()
{
    if (!started_)
        return false;
    // An empty handler would throw if called; the relaunch still counts.
    if (willRelaunch_)
        willRelaunch_();
    return true;
}

} // namespace platform
