// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// Queues and clock are simulated here: work piles up until a test moves time or asks for an idle
// run, and then executes on the calling thread. Closures made by the fixture's helper write their
// name and the uptime to a shared log, so one comparison checks both order and moment. Due time
// decides the order first and submission order breaks ties, even between queues.
class VirtualSchedulerTest : public ::testing::Test {
protected:
    // Records "<name>@<uptime in ms>" when run.
    std::function<void()> note(std::string name)
    {
        // The uptime is read when the closure runs, not when it is made. Calling the result at
        // once, as some tests do inside other work, therefore logs the current moment.
        return [this, name = std::move(name)] {
            log.push_back(name + "@" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.uptime()).count()));
        };
    }

    VirtualScheduler scheduler;
    std::shared_ptr<Queue> main = scheduler.mainQueue();
    std::vector<std::string> log;
};

TEST_F(VirtualSchedulerTest, RunsWorkByDueTimeThenSubmissionOrderAcrossQueues)
{
    auto serial = scheduler.makeSerialQueue("serial");
    main->asyncAfter(300ms, note("main-300"));
    serial->asyncAfter(100ms, note("serial-100"));
    main->asyncAfter(100ms, note("main-100"));
    serial->async(note("serial-now"));
    main->async(note("main-now"));
    serial->asyncAfter(300ms, note("serial-300"));

    scheduler.advance(1s);

    // At 100 ms the serial item goes first because it was submitted first; at 300 ms the main one
    // does, for the same reason. Neither queue has priority over the other.
    EXPECT_THAT(log, ElementsAre("serial-now@0", "main-now@0", "serial-100@100", "main-100@100", "main-300@300", "serial-300@300"));
    EXPECT_EQ(scheduler.uptime(), 1s);
}

TEST_F(VirtualSchedulerTest, WorkScheduledByWorkRunsWhenItFallsInsideTheWindow)
{
    // Delays count from the moment this item runs, not from the start of the advance: 100 + 50 =
    // 150 ms lies inside the 250 ms window, while 100 + 200 = 300 ms lies beyond it and stays
    // pending.
    main->asyncAfter(100ms, [&] {
        note("outer")();
        main->asyncAfter(50ms, note("inside"));
        main->asyncAfter(200ms, note("beyond"));
        main->async(note("now"));
    });

    scheduler.advance(250ms);
    EXPECT_THAT(log, ElementsAre("outer@100", "now@100", "inside@150"));
    EXPECT_EQ(scheduler.pendingCount(), 1u);

    scheduler.advance(50ms);
    EXPECT_THAT(log, ElementsAre("outer@100", "now@100", "inside@150", "beyond@300"));
}

TEST_F(VirtualSchedulerTest, DueTimeIsInclusiveAndTimeStandsStillOtherwise)
{
    main->asyncAfter(100ms, note("edge"));
    scheduler.advance(99ms);
    EXPECT_THAT(log, IsEmpty());
    scheduler.advance(1ms);
    EXPECT_THAT(log, ElementsAre("edge@100"));
}

TEST_F(VirtualSchedulerTest, RunUntilIdleRunsChainedWorkWithoutMovingTime)
{
    main->async([&] {
        note("first")();
        main->async([&] {
            note("second")();
            main->async(note("third"));
        });
    });
    // One millisecond away is enough to stay pending, because an idle run does not move the clock.
    main->asyncAfter(1ms, note("later"));

    scheduler.runUntilIdle();

    EXPECT_THAT(log, ElementsAre("first@0", "second@0", "third@0"));
    EXPECT_EQ(scheduler.uptime(), 0ms);
    EXPECT_EQ(scheduler.pendingCount(), 1u);
}

TEST_F(VirtualSchedulerTest, AdvanceToNextWorkJumpsToTheEarliestLiveItem)
{
    auto cancelled = main->asyncAfter(10ms, note("cancelled"));
    cancelled.cancel();
    main->asyncAfter(40ms, note("a"));
    main->asyncAfter(40ms, note("b"));
    main->asyncAfter(90ms, note("c"));

    // The cancelled item at 10 ms is no stop on the way. The first jump goes to 40 ms and runs
    // both items due there, the second goes to 90 ms, and the third finds nothing and leaves the
    // clock alone.
    EXPECT_TRUE(scheduler.advanceToNextWork());
    EXPECT_THAT(log, ElementsAre("a@40", "b@40"));
    EXPECT_EQ(scheduler.uptime(), 40ms);
    EXPECT_TRUE(scheduler.advanceToNextWork());
    EXPECT_FALSE(scheduler.advanceToNextWork());
    EXPECT_EQ(scheduler.uptime(), 90ms);
}

TEST_F(VirtualSchedulerTest, CancellingBeforeTheRunPreventsItAndAfterwardsIsHarmless)
{
    auto early = main->asyncAfter(100ms, note("early"));
    auto late = main->asyncAfter(200ms, note("late"));
    EXPECT_EQ(scheduler.pendingCount(), 2u);

    late.cancel();
    EXPECT_TRUE(late.isCancelled());
    // A cancelled item leaves the count at once, without waiting for its due time.
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    scheduler.advance(1s);
    early.cancel();
    early.cancel();

    EXPECT_THAT(log, ElementsAre("early@100"));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(VirtualSchedulerTest, WorkCanCancelWorkDueAtTheSameInstant)
{
    // Filled in only after the cancelling item has been submitted, which is why that item captures
    // it by reference. Both are due at 10 ms, and the canceller runs first because it was
    // submitted first.
    WorkItem second;
    main->asyncAfter(10ms, [&] { second.cancel(); });
    second = main->asyncAfter(10ms, note("second"));

    scheduler.advance(10ms);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(VirtualSchedulerTest, IsCurrentOnlyInsideWorkOfThatQueue)
{
    auto serial = scheduler.makeSerialQueue("serial");
    std::vector<std::pair<bool, bool>> seen; // {main current, serial current}
    auto look = [&] { seen.emplace_back(main->isCurrent(), serial->isCurrent()); };

    look();
    main->async(look);
    serial->async(look);
    // The sync makes the serial queue current in place of the main one, and the second look shows
    // that the main queue is current again afterwards. These give the last two pairs below.
    main->async([&] { serial->sync(look); look(); });
    scheduler.runUntilIdle();

    EXPECT_THAT(seen, ElementsAre(std::pair(false, false), std::pair(true, false), std::pair(false, true),
                                  std::pair(false, true), std::pair(true, false)));
}

TEST_F(VirtualSchedulerTest, SyncRunsInlineWithoutMovingTime)
{
    bool ran = false;
    main->sync([&] {
        ran = main->isCurrent();
        // A sync onto the queue that is already current runs inline as well, instead of waiting
        // for itself.
        main->sync([&] { note("nested")(); });
    });
    EXPECT_TRUE(ran);
    EXPECT_THAT(log, ElementsAre("nested@0"));
    EXPECT_FALSE(main->isCurrent());
}

TEST_F(VirtualSchedulerTest, ReleasedSerialQueueDropsItsPendingWork)
{
    auto serial = scheduler.makeSerialQueue("serial");
    // The closure's copy raises the count to two, so a count of one after the release shows that
    // the closure is gone before any time has passed.
    auto token = std::make_shared<int>(0);
    serial->asyncAfter(10ms, [&, token] { note("serial")(); });
    main->asyncAfter(20ms, note("main"));

    serial.reset();
    EXPECT_EQ(token.use_count(), 1) << "the dropped closure is freed at once";
    scheduler.advance(1s);
    EXPECT_THAT(log, ElementsAre("main@20"));
}

TEST_F(VirtualSchedulerTest, WorkEnqueuedFromOtherThreadsRunsOnTheAdvancingThread)
{
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> posters;
    for (int i = 0; i < 4; ++i)
        posters.emplace_back([&] { main->async([&] { ranOn.push_back(std::this_thread::get_id()); }); });
    for (auto& poster : posters)
        poster.join();

    // All posters have been joined, so four items are waiting. They run on this thread, which is
    // why the vector needs no lock.
    scheduler.runUntilIdle();
    EXPECT_THAT(ranOn, ElementsAre(std::this_thread::get_id(), std::this_thread::get_id(), std::this_thread::get_id(),
                                   std::this_thread::get_id()));
}

TEST_F(VirtualSchedulerTest, MovingTimeFromInsideWorkIsRefused)
{
    bool refused = false;
    main->async([&] {
        try {
            scheduler.advance(1s);
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    scheduler.runUntilIdle();
    EXPECT_TRUE(refused);
    // The refused call left the clock where it was, although the work that made it went on to
    // finish.
    EXPECT_EQ(scheduler.uptime(), 0ms);
}

// A blocking call inside work holds the clock's thread: the work after it
// sees the later time, and what came due meanwhile runs next, late.
TEST_F(VirtualSchedulerTest, ElapsingInsideWorkMovesTheClockWithoutRunningAnything)
{
    main->async([&] {
        note("blocking")();
        scheduler.elapse(250ms);
        note("after")();
    });
    main->asyncAfter(100ms, note("due-meanwhile"));
    main->asyncAfter(400ms, note("later"));
    scheduler.runUntilIdle();
    EXPECT_THAT(log, ElementsAre("blocking@0", "after@250"));
    // The clock goes from 250 to 450 ms. The item due at 100 ms was left by the idle run and now
    // runs first, logged at 250 ms because time does not go backwards; the other runs on time at
    // 400 ms.
    scheduler.advance(200ms);
    EXPECT_THAT(log, ElementsAre("blocking@0", "after@250", "due-meanwhile@250", "later@400"));
}

TEST(VirtualSchedulerClockTest, WallClockFollowsVirtualTimeFromTheGivenStart)
{
    VirtualScheduler defaults;
    EXPECT_EQ(defaults.now(), WallTime(std::chrono::sys_days(std::chrono::year(2026) / 1 / 1)));

    const WallTime start = WallTime(std::chrono::sys_days(std::chrono::year(2030) / 6 / 15)) + 3h;
    // The two arguments are independent: uptime begins at 5 s while the wall clock begins exactly
    // at the given start. Advancing by 1.25 s adds 1250 ms to both.
    VirtualScheduler scheduler(5s, start);
    EXPECT_EQ(scheduler.uptime(), 5s);
    scheduler.advance(seconds(1.25));
    EXPECT_EQ(scheduler.uptime(), 6250ms);
    EXPECT_EQ(scheduler.now(), start + 1250ms);
}

TEST(VirtualSchedulerClockTest, HugeDelaysSaturateInsteadOfWrapping)
{
    // Starts at 1 s on purpose. Adding the largest duration to a nonzero uptime exceeds the range,
    // and a wrapped sum would lie in the past and run at once.
    VirtualScheduler scheduler(1s);
    bool ran = false;
    scheduler.mainQueue()->asyncAfter(Duration::max(), [&] { ran = true; });
    scheduler.advance(24h);
    EXPECT_FALSE(ran);
    EXPECT_EQ(scheduler.pendingCount(), 1u);
}

} // namespace
} // namespace platform
