// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstddef>
#include <memory>

namespace platform {

namespace detail {
class VirtualTimeline;
}

// Deterministic scheduler for tests. Virtual time stands still until the test
// moves it with advance() or advanceToNextWork(); all queues share the one
// clock and their work runs on the thread that moves it, one item at a time,
// in order of due time and then of submission. async/asyncAfter may be called
// from any thread; they only enqueue. sync runs its work inline on the
// calling thread, marking the queue current while it runs.
class VirtualScheduler final : public Scheduler {
public:
    static WallTime defaultWallStart(); // 2026-01-01T00:00:00Z

    explicit VirtualScheduler(Duration startUptime = Duration::zero(), WallTime wallStart = defaultWallStart());
    ~VirtualScheduler() override;
    VirtualScheduler(const VirtualScheduler&) = delete;
    VirtualScheduler& operator=(const VirtualScheduler&) = delete;

    std::shared_ptr<Queue> mainQueue() override;
    // Work still pending on a serial queue is dropped when the last
    // reference to the queue goes, as with the real queues.
    std::shared_ptr<Queue> makeSerialQueue(std::string label) override;
    Duration uptime() const override;
    WallTime now() const override;

    // Runs every item due up to now + d, including work that the items
    // schedule within that window, with the clock set to each item's due
    // time while it runs; the clock then stands at now + d.
    void advance(Duration d);
    // Runs everything due now, including work it schedules for now, without
    // moving the clock.
    void runUntilIdle();
    // Moves the clock to the earliest pending item and runs everything due
    // then. Returns false, leaving the clock alone, when nothing is pending.
    bool advanceToNextWork();
    // Items waiting to run, not counting cancelled ones.
    std::size_t pendingCount() const;
    // Moves the clock on by `d` and runs nothing, as a blocking call made
    // inside running work holds its thread for that long. May be called from
    // inside scheduled work; what came due meanwhile runs when the clock is
    // next moved.
    void elapse(Duration d);

private:
    std::shared_ptr<detail::VirtualTimeline> timeline_;
    const Duration startUptime_;
    const WallTime wallStart_;
    std::shared_ptr<Queue> mainQueue_;
};

} // namespace platform
