// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtScheduler.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <QCoreApplication>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using testing::runEventsFor;
using testing::runEventsUntil;

// Runs QtScheduler against a live Qt event loop: order, delays, cancelling, sync, repeating
// timers, errors, shutdown and uptime. Tests hand closures to the main queue and then turn the
// loop with runEventsUntil or runEventsPast, because queued work waits for that loop. The closures
// capture test locals by reference, so a test has to see them run, or see them dropped, before it
// returns. Where a test claims that work did not run, it first waits for other work due no
// earlier, so that the silence proves something.
class QtSchedulerTest : public ::testing::Test {
protected:
    QtScheduler scheduler;
    // Members are initialised in the order they are declared, so the scheduler has to stand above
    // the queue taken from it.
    std::shared_ptr<Queue> main = scheduler.mainQueue();
};

// Needs a living application object, since the thread that object belongs to is the one compared
// with.
bool onQtMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Whether work put on a fresh main queue, `delay` from now, has run within
// the loop's wait: what a queue was to run before that, it has run by then.
bool runEventsPast(Duration delay)
{
    // The witness has a scheduler of its own, so it still works when the queue under test has been
    // shut down or destroyed.
    QtScheduler witness;
    bool ran = false;
    witness.mainQueue()->asyncAfter(delay, [&ran] { ran = true; });
    return runEventsUntil([&ran] { return ran; });
}

TEST(QtSchedulerMakingTest, RefusesToBeMadeOffTheApplicationsThread)
{
    bool refused = false;
    // The exception has to be caught inside the thread, because one that leaves a thread's
    // function ends the program. The join comes before the flag is read, so a plain bool is
    // enough.
    std::thread([&] {
        try {
            QtScheduler scheduler;
        } catch (const std::logic_error&) {
            refused = true;
        }
    }).join();
    EXPECT_TRUE(refused);
}

TEST_F(QtSchedulerTest, MainQueueWorkRunsInTheEventLoopInSubmissionOrder)
{
    std::vector<int> order;
    for (int i = 0; i < 100; ++i)
        main->async([&order, i] { order.push_back(i); });
    // A negative delay is due at once but does not jump the queue: it lands behind the 100 items
    // already waiting, so the order ends 99, 100 and each entry equals its index.
    main->asyncAfter(-1s, [&order] { order.push_back(100); });
    EXPECT_TRUE(order.empty());

    ASSERT_TRUE(runEventsUntil([&] { return order.size() == 101; }));
    for (int i = 0; i <= 100; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST_F(QtSchedulerTest, WorkPostedFromOtherThreadsRunsOnTheMainThread)
{
    std::atomic<int> onMain{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&] {
            EXPECT_FALSE(main->isCurrent());
            for (int i = 0; i < 25; ++i) {
                main->async([&] {
                    // Only a run that meets both conditions is counted, so 4 posters times 25
                    // items reach 100 only if every closure ran on the main thread. A single stray
                    // one leaves 99 and the wait fails.
                    if (onQtMainThread() && main->isCurrent())
                        ++onMain;
                });
            }
        });
    }
    // Joining before the loop turns works because async returns without waiting for the work to
    // run.
    for (auto& poster : posters)
        poster.join();
    EXPECT_TRUE(runEventsUntil([&] { return onMain == 100; }));
}

TEST_F(QtSchedulerTest, WorkPostedWhileTheLoopRunsKeepsEachPostersOrder)
{
    constexpr int posters = 4;
    constexpr int perPoster = 200;
    // Sized before any thread starts, and each inner vector is touched only by closures on the
    // main queue, so no lock is needed. The posters themselves never write here.
    std::vector<std::vector<int>> seen(posters);
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < posters; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < perPoster; ++i) {
                // The poster's number and the counter are captured by value, since both will have
                // changed or gone by the time the closure runs.
                main->async([&, t, i] {
                    seen[static_cast<std::size_t>(t)].push_back(i);
                    ++ran;
                });
            }
        });
    }
    // The loop runs while the posters are still posting.
    const bool allRan = runEventsUntil([&] { return ran == posters * perPoster; });
    // Joined before the assertion: a failed ASSERT returns from the test, and destroying a thread
    // that is still joinable calls std::terminate.
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(allRan);
    for (const auto& order : seen) {
        ASSERT_EQ(order.size(), static_cast<std::size_t>(perPoster));
        // Each poster hands in 0 to 199 ascending, so a sorted vector shows that its own order
        // survived. How the posters interleave with one another is left open.
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    }
}

TEST_F(QtSchedulerTest, DelayedWorkRunsNoEarlierThanItsDelayAndInOrderOfDueTime)
{
    // Taken before either submission, so the measured time can only be longer than the delay
    // itself. There is no upper bound, as a busy machine may run the work late.
    const auto start = SteadyClock::now();
    std::vector<std::pair<int, SteadyClock::duration>> runs;
    // The longer delay is submitted first: order of submission would give 2, 1, while order of due
    // time gives 1, 2.
    main->asyncAfter(60ms, [&] { runs.emplace_back(2, SteadyClock::now() - start); });
    main->asyncAfter(20ms, [&] { runs.emplace_back(1, SteadyClock::now() - start); });

    ASSERT_TRUE(runEventsUntil([&] { return runs.size() == 2; }));
    EXPECT_EQ(runs[0].first, 1);
    EXPECT_GE(runs[0].second, 20ms);
    EXPECT_EQ(runs[1].first, 2);
    EXPECT_GE(runs[1].second, 60ms);
}

TEST_F(QtSchedulerTest, DelayFromAnotherThreadCountsFromTheCall)
{
    SteadyClock::time_point submitted;
    SteadyClock::time_point ran;
    std::atomic<bool> done{false};
    // The posting thread has ended before the loop first turns, so the delay must neither depend
    // on that thread living on nor start counting only when the loop gets to it.
    std::thread([&] {
        submitted = SteadyClock::now();
        main->asyncAfter(30ms, [&] {
            ran = SteadyClock::now();
            done = true;
        });
    }).join();
    ASSERT_TRUE(runEventsUntil([&] { return done.load(); }));
    EXPECT_GE(ran - submitted, 30ms);
}

TEST_F(QtSchedulerTest, CancelledWorkNeverRuns)
{
    bool cancelledRan = false;
    bool laterRan = false;
    WorkItem delayed = main->asyncAfter(10ms, [&] { cancelledRan = true; });
    WorkItem immediate = main->asyncAfter(0ms, [&] { cancelledRan = true; });
    // Due after both cancelled items (0 ms and 10 ms), so once this has run, their turns have
    // passed.
    main->asyncAfter(40ms, [&] { laterRan = true; });
    delayed.cancel();
    immediate.cancel();

    ASSERT_TRUE(runEventsUntil([&] { return laterRan; }));
    EXPECT_FALSE(cancelledRan);
}

TEST_F(QtSchedulerTest, DelayedWorkNeverRunsInsideTheCallThatScheduledIt)
{
    // A delay that is over before the timer is armed, as a short one is on a
    // starved machine: the work still waits for the event loop, so the
    // caller can cancel it.
    bool cancelledRan = false;
    bool laterRan = false;
    WorkItem overAtOnce = main->asyncAfter(std::chrono::nanoseconds(1), [&] { cancelledRan = true; });
    EXPECT_FALSE(cancelledRan) << "ran inside asyncAfter";
    overAtOnce.cancel();
    // Same delay as the cancelled item but submitted after it, so its run shows that the earlier
    // one has been passed over.
    main->asyncAfter(std::chrono::nanoseconds(1), [&] { laterRan = true; });
    ASSERT_TRUE(runEventsUntil([&] { return laterRan; }));
    EXPECT_FALSE(cancelledRan);
}

TEST_F(QtSchedulerTest, WorkCancelledFromAnotherThreadNeverRuns)
{
    std::atomic<bool> cancelledRan{false};
    bool laterRan = false;
    WorkItem delayed = main->asyncAfter(20ms, [&] { cancelledRan = true; });
    // The thread cancels through its own copy of the WorkItem, so copies have to refer to the same
    // piece of work.
    std::thread([delayed]() mutable { delayed.cancel(); }).join();
    main->asyncAfter(50ms, [&] { laterRan = true; });

    ASSERT_TRUE(runEventsUntil([&] { return laterRan; }));
    EXPECT_FALSE(cancelledRan);
}

TEST_F(QtSchedulerTest, SyncFromAnotherThreadWaitsForTheMainThreadAndRethrows)
{
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> rethrown{false};
    std::atomic<bool> finished{false};
    // The worker blocks in sync until the main thread runs its closure. The loop therefore has to
    // turn before the join; joining first would leave each thread waiting for the other.
    std::thread worker([&] {
        main->sync([&] { ranOnMain = onQtMainThread(); });
        try {
            // Thrown on the main thread but caught on the worker: sync carries the exception back
            // to its caller instead of leaving it in the event loop.
            main->sync([] { throw std::runtime_error("from the main thread"); });
        } catch (const std::runtime_error&) {
            rethrown = true;
        }
        finished = true;
    });
    EXPECT_TRUE(runEventsUntil([&] { return finished.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(rethrown);
}

TEST_F(QtSchedulerTest, SyncOnTheMainThreadRunsInline)
{
    bool ran = false;
    // The caller is the thread that would have to turn the loop, so waiting for the loop here
    // would never end. The closure runs before sync returns, with no events processed.
    main->sync([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(QtSchedulerTest, SerialQueuesRunOffTheMainThread)
{
    auto serial = scheduler.makeSerialQueue("test.qt-serial");
    // Starts as true, so a closure that never ran would fail the test as well.
    bool onMain = true;
    serial->sync([&] { onMain = onQtMainThread(); });
    EXPECT_FALSE(onMain);
    EXPECT_EQ(serial->label(), "test.qt-serial");
}

TEST_F(QtSchedulerTest, RepeatingTimersTickOnTheMainQueueUntilCancelled)
{
    int ticks = 0;
    bool allOnMain = true;
    Subscription timer = scheduler.scheduleRepeating(main, 5ms, [&] {
        ++ticks;
        // Once false it stays false, so a single tick on another thread is remembered until the
        // check at the end.
        allOnMain = allOnMain && onQtMainThread();
    });
    ASSERT_TRUE(runEventsUntil([&] { return ticks >= 3; }));
    timer.cancel();
    const int ticksAtCancel = ticks;
    // A timer of the same interval started after the cancel: by its third
    // tick the cancelled one would have ticked too.
    int laterTicks = 0;
    Subscription later = scheduler.scheduleRepeating(main, 5ms, [&] { ++laterTicks; });
    ASSERT_TRUE(runEventsUntil([&] { return laterTicks >= 3; }));
    EXPECT_EQ(ticks, ticksAtCancel);
    EXPECT_TRUE(allOnMain);
}

TEST(QtSchedulerLifetimeTest, WorkStillPendingWhenTheQueueGoesIsDropped)
{
    bool ran = false;
    {
        QtScheduler scheduler;
        // Both the queue handle and the scheduler end with this block, before the loop has had a
        // chance to run either closure.
        auto main = scheduler.mainQueue();
        main->async([&] { ran = true; });
        main->asyncAfter(5ms, [&] { ran = true; });
    }
    ASSERT_TRUE(runEventsPast(5ms));
    EXPECT_FALSE(ran);
}

TEST(QtSchedulerLifetimeTest, WorkStillPendingWhenTheQueueGoesOnAnotherThreadIsDropped)
{
    std::atomic<bool> ran{false};
    // Declared outside the block so that the queue outlives its scheduler and still takes work
    // afterwards.
    std::shared_ptr<Queue> main;
    {
        QtScheduler scheduler;
        main = scheduler.mainQueue();
    }
    main->async([&] { ran = true; });
    main->asyncAfter(5ms, [&] { ran = true; });
    // The move leaves the test without a reference, so the queue is let go on the other thread
    // while its work is still pending for the main one.
    std::thread([last = std::move(main)]() mutable { last.reset(); }).join();
    ASSERT_TRUE(runEventsPast(5ms));
    EXPECT_FALSE(ran);
}

TEST(QtSchedulerLifetimeTest, WorkMayReleaseTheQueueItRunsOn)
{
    auto scheduler = std::make_unique<QtScheduler>();
    bool released = false;
    bool laterRan = false;
    auto main = scheduler->mainQueue();
    // The running closure drops the scheduler and the test's handle to the queue, so the queue
    // must survive losing its owners in the middle of its own work. The closure queued behind it
    // goes with the queue.
    main->async([&] {
        scheduler.reset();
        main.reset();
        released = true;
    });
    main->async([&] { laterRan = true; });
    EXPECT_TRUE(runEventsUntil([&] { return released; }));
    ASSERT_TRUE(runEventsPast(Duration::zero()));
    EXPECT_FALSE(laterRan);
}

// A directory walk that meets an unreadable folder, say: the failure is
// logged and the program goes on with its next piece of work, immediate or
// delayed, instead of ending in std::terminate.
TEST_F(QtSchedulerTest, WorkThatThrowsIsLoggedAndTheQueueGoesOn)
{
    const ScopedLogCapture capture;
    std::vector<int> ran;
    main->async([] { throw std::runtime_error("Permission denied: /run/share/locked"); });
    main->async([&] { ran.push_back(1); });
    // An int carries no what(), so its log line ends without a cause, unlike that of the
    // runtime_error above.
    main->asyncAfter(1ms, [] { throw 42; });
    // Due after the throwing item at 1 ms, so when this has run both failures are already in the
    // log.
    main->asyncAfter(2ms, [&] { ran.push_back(2); });

    ASSERT_TRUE(runEventsUntil([&] { return ran.size() == 2; }));
    EXPECT_THAT(ran, ::testing::ElementsAre(1, 2));
    EXPECT_THAT(capture.messagesAt(LogLevel::error), ::testing::ElementsAre("Work on main failed and was dropped: Permission denied: /run/share/locked",
                                               "Work on main failed and was dropped"));
}

// What a program does once its event loop has returned: the closures still
// waiting, and those handed in later, are destroyed at once, so that what
// they hold (the owner of the queue itself) is let go.
TEST_F(QtSchedulerTest, ShutDownDropsWaitingAndLaterWorkAndWhatItHolds)
{
    bool ran = false;
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = held;
    main->async([&ran, held] { ran = true; });
    main->asyncAfter(1ms, [&ran, held] { ran = true; });
    // From here the two waiting closures hold the only references, so the weak pointer expires
    // only when both have been destroyed, not merely skipped.
    held.reset();

    EXPECT_TRUE(main->shutDown(seconds(1)));
    main->async([&ran] { ran = true; });
    main->asyncAfter(Duration::zero(), [&ran] { ran = true; });
    ASSERT_TRUE(runEventsPast(1ms));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(watched.expired()) << "the waiting work's closure is gone with its captures";
}

// Read between two looks at the steady clock, the uptime lies within what
// those looks allow, counted from the scheduler's making.
TEST(QtSchedulerUptimeTest, UptimeFollowsTheSteadyClockFromCreation)
{
    // The moment of making is known only to lie between these two looks, so upper bounds count
    // from the first and lower bounds from the second. If making spans 0 to 2 ms and the later
    // reading falls between 12 and 13 ms, the uptime must lie between 10 and 13 ms.
    const auto beforeMaking = SteadyClock::now();
    QtScheduler scheduler;
    const auto made = SteadyClock::now();
    const Duration first = scheduler.uptime();
    const auto firstRead = SteadyClock::now();
    EXPECT_GE(first, Duration::zero());
    EXPECT_LE(first, firstRead - beforeMaking);

    runEventsFor(10ms);
    const auto beforeLater = SteadyClock::now();
    const Duration later = scheduler.uptime();
    const auto afterLater = SteadyClock::now();
    EXPECT_GE(later, beforeLater - made);
    EXPECT_LE(later, afterLater - beforeMaking);
}

} // namespace
} // namespace platform
