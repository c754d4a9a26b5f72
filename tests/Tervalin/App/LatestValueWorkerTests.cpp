// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/LatestValueWorker.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

// A slow setting: while the first value is being applied the user flips the
// switch again, and the worker must end where the switch ends.
TEST(LatestValueWorkerTest, AppliesInOrderAndANewerValueReplacesOneNotYetApplied)
{
    platform::VirtualScheduler scheduler;
    std::vector<bool> applied;
    std::function<void()> whileApplyingFirst;
    LatestValueWorker<bool> worker(scheduler.makeSerialQueue("test.switch"), [&](const bool& value) {
        applied.push_back(value);
        if (whileApplyingFirst)
            std::exchange(whileApplyingFirst, {})();
    });

    // On, then off and on again while on is being applied: off is never
    // applied, on comes last.
    whileApplyingFirst = [&] {
        worker.submit(false);
        worker.submit(true);
    };
    worker.submit(true);
    scheduler.runUntilIdle();
    EXPECT_EQ(applied, (std::vector<bool>{true, true}));

    // On, then off while on is applied: both, in that order.
    applied.clear();
    whileApplyingFirst = [&] { worker.submit(false); };
    worker.submit(true);
    scheduler.runUntilIdle();
    EXPECT_EQ(applied, (std::vector<bool>{true, false}));

    // A burst before the worker runs: only the last.
    applied.clear();
    worker.submit(true);
    worker.submit(false);
    worker.submit(true);
    scheduler.runUntilIdle();
    EXPECT_EQ(applied, (std::vector<bool>{true}));
}

} // namespace
} // namespace tervalin::app
