// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/SamplingTimer.h"

namespace tervalin::app {

// Starts the repeating main-queue tick only when none is active, so a second start keeps the first
// interval and callback.
void SamplingTimer::start(platform::Scheduler& scheduler, double interval, std::function<void()> tick)
{
    if (timer_.isActive())
        return;
    timer_ = scheduler.scheduleRepeating(scheduler.mainQueue(), platform::seconds(interval), std::move(tick));
}

} // namespace tervalin::app
