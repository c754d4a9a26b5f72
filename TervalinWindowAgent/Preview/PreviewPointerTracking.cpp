// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Preview/PreviewPointerTracking.h"

namespace tervalin::window_agent {

// Turns repeated readings of the pointer into a single call of expire_. The first tick that finds
// the pointer outside sets outsideSince_ and arms one delayed check, which reads the pointer again
// before it expires anything. A sighting back inside, or stop(), clears both together.
PreviewPointerTracking::PreviewPointerTracking(platform::Scheduler& scheduler, std::function<bool()> pointerInside,
                                               std::function<void()> expire)
    : scheduler_(scheduler)
    , mainQueue_(scheduler.mainQueue())
    , pointerInside_(std::move(pointerInside))
    , expire_(std::move(expire))
{
}

PreviewPointerTracking::~PreviewPointerTracking() { stop(); }

void PreviewPointerTracking::start()
{
    stop();
    ticks_ = scheduler_.scheduleRepeating(mainQueue_, interval,
                                          whileAlive(self_.get(), [](PreviewPointerTracking& tracking) {
                                              tracking.tick();
                                          }));
}

void PreviewPointerTracking::stop()
{
    ticks_.cancel();
    pointerBack();
}

void PreviewPointerTracking::tick()
{
    if (pointerInside_())
        return pointerBack();
    // A check is already pending, and arming another at each tick would keep moving the deadline.
    // Seen outside at 1.00 s, the ticks near 1.05, 1.10 and 1.15 return here and the check falls
    // due at 1.18.
    if (outsideSince_)
        return;
    // The grace is counted from this sighting, to the moment, not to the
    // next tick after it.
    outsideSince_ = scheduler_.uptime();
    graceCheck_ = mainQueue_->asyncAfter(grace, whileAlive(self_.get(), [](PreviewPointerTracking& tracking) {
                                             tracking.graceEnded();
                                         }));
}

void PreviewPointerTracking::graceEnded()
{
    graceCheck_ = {};
    if (!outsideSince_)
        return;
    if (pointerInside_())
        return pointerBack();
    outsideSince_.reset();
    expire_();
}

void PreviewPointerTracking::pointerBack()
{
    graceCheck_.cancel();
    graceCheck_ = {};
    outsideSince_.reset();
}

} // namespace tervalin::window_agent
