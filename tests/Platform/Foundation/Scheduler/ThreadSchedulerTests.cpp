// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/ThreadName.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Every wait on another thread is bounded, so a fault fails the test instead
// of hanging it.
constexpr auto patience = 5s;

// Real threads carry the work here, so each test crosses from its own thread to a queue's thread
// and back. Results travel through locals captured by reference, and a semaphore, a sync or a join
// orders the write before the test reads it. Time is real as well: delays are checked as lower
// bounds, since a busy machine may run work late. The fixture's thread counts as the main thread
// for the main loop, and its serial queue is a shared pointer that some tests release on purpose.
class ThreadSchedulerTest : public ::testing::Test {
protected:
    ThreadScheduler scheduler;
    std::shared_ptr<Queue> serial = scheduler.makeSerialQueue("test.serial");
};

TEST_F(ThreadSchedulerTest, SerialQueueRunsWorkInSubmissionOrderOnOneOtherThread)
{
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 500; ++i) {
        serial->async([&, i] {
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    }
    // An empty sync queued behind the 500 items returns only once they have all run. After it the
    // two vectors can be read here without a lock.
    serial->sync([] {});

    std::vector<int> expected(500);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    EXPECT_NE(threads.front(), std::this_thread::get_id());
    // All 500 ids equal the first one, so the queue kept to a single thread throughout.
    EXPECT_EQ(std::count(threads.begin(), threads.end(), threads.front()), 500);
}

TEST_F(ThreadSchedulerTest, AsyncAfterFiresNoEarlierThanItsDelayAndInDueOrder)
{
    struct Firing {
        int id;
        Duration waited;
    };
    std::vector<Firing> firings;
    std::counting_semaphore<3> fired(0);
    const auto start = SteadyClock::now();
    const auto uptimeAtStart = scheduler.uptime();
    Duration uptimeAtLast{};
    // Submitted with the longest delay first, so due order (3, 2, 1) is the reverse of submission
    // order and the two cannot be confused.
    for (auto [id, delay] : {std::pair{1, Duration(30ms)}, std::pair{2, Duration(10ms)}, std::pair{3, Duration(0ms)}}) {
        // The id is copied into the closure because the loop variable is gone by the time the work
        // fires. The rest is captured by reference and outlives the waits below.
        serial->asyncAfter(delay, [&, id = id] {
            firings.push_back({id, SteadyClock::now() - start});
            uptimeAtLast = scheduler.uptime();
            fired.release();
        });
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(fired.try_acquire_for(patience));

    ASSERT_EQ(firings.size(), 3u);
    EXPECT_EQ(firings[0].id, 3);
    EXPECT_EQ(firings[1].id, 2);
    EXPECT_GE(firings[1].waited, 10ms);
    EXPECT_EQ(firings[2].id, 1);
    EXPECT_GE(firings[2].waited, 30ms);
    EXPECT_GE(uptimeAtLast - uptimeAtStart, 30ms);
}

TEST_F(ThreadSchedulerTest, CancelledWorkNeverRuns)
{
    // Atomic because the queue's thread would write it while this thread reads it.
    std::atomic<bool> ran = false;
    auto item = serial->asyncAfter(10ms, [&] { ran = true; });
    item.cancel();
    std::binary_semaphore later(0);
    // Due 20 ms after the cancelled item on the same serial queue. Once it has fired, the
    // cancelled item would have had its turn, so the check below does not pass merely by looking
    // too early.
    serial->asyncAfter(30ms, [&] { later.release(); });

    ASSERT_TRUE(later.try_acquire_for(patience));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(item.isCancelled());
}

TEST_F(ThreadSchedulerTest, SyncWaitsForTheWorkAndRethrowsWhatItThrew)
{
    std::thread::id ranOn;
    serial->sync([&] { ranOn = std::this_thread::get_id(); });
    // A default id belongs to no thread, so this shows that the work had already run when sync
    // returned.
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());

    // The exception crosses from the queue's thread to the caller. The next sync shows that the
    // queue's thread survived it.
    EXPECT_THROW(serial->sync([] { throw std::runtime_error("inside"); }), std::runtime_error);
    bool stillRunning = false;
    serial->sync([&] { stillRunning = true; });
    EXPECT_TRUE(stillRunning);
}

TEST_F(ThreadSchedulerTest, AsyncWorkThatThrowsIsLoggedWithTheQueueAndTheQueueGoesOn)
{
    const ScopedLogCapture capture;
    // Async work has no caller waiting to receive the exception. The first throw carries a text
    // that ends up in the log line; the second is a plain int without one, so its line stops after
    // the fixed part.
    serial->async([] { throw std::out_of_range("basic_string::substr"); });
    serial->async([] { throw 42; });
    bool stillRunning = false;
    // Besides proving that the queue goes on, this waits until both failures have been logged,
    // which the capture needs before it is read.
    serial->sync([&] { stillRunning = true; });

    EXPECT_TRUE(stillRunning);
    EXPECT_THAT(capture.messagesAt(LogLevel::error), ::testing::ElementsAre("Work on test.serial failed and was dropped: basic_string::substr",
                                                 "Work on test.serial failed and was dropped"));
}

TEST_F(ThreadSchedulerTest, SyncFromTheQueueItselfRunsInline)
{
    std::binary_semaphore done(0);
    bool inlineWasCurrent = false;
    serial->async([&] {
        // Waiting for a turn here would wait for the very item that is making the call, so the
        // nested work has to run inline.
        serial->sync([&] { inlineWasCurrent = serial->isCurrent(); });
        done.release();
    });
    ASSERT_TRUE(done.try_acquire_for(patience));
    EXPECT_TRUE(inlineWasCurrent);
    EXPECT_FALSE(serial->isCurrent());
}

TEST_F(ThreadSchedulerTest, SerialThreadIsNamedAfterTheEndOfTheLabel)
{
    auto queue = scheduler.makeSerialQueue("com.caldremon.tervalin.window-agent.ax");
    // Linux keeps at most 15 bytes of a thread name plus the terminating zero, and
    // pthread_getname_np needs room for all 16. The label itself stays whole, as the last check
    // shows.
    char name[32] = {};
    queue->sync([&] { pthread_getname_np(pthread_self(), name, sizeof name); });
    EXPECT_STREQ(name, "window-agent.ax");
    EXPECT_EQ(queue->label(), "com.caldremon.tervalin.window-agent.ax");
}

// Pairs a queue label with the thread name expected from it.
struct ThreadNameCase {
    const char* label;
    const char* name;
};

class ThreadNameTest : public ::testing::TestWithParam<ThreadNameCase> {};

TEST_P(ThreadNameTest, KeepsTheLastPartsOfTheLabelThatFitInFifteenBytes)
{
    EXPECT_EQ(threadNameFor(GetParam().label), GetParam().name);
}

// Whole parts are taken from the end while they fit. "recorder" has 8 bytes, and the part before
// it would add 9 with its dot, making 17, so it stands alone. "app.gif-export" fits with 14 bytes,
// dot included.
INSTANTIATE_TEST_SUITE_P(
    Labels, ThreadNameTest,
    ::testing::Values(ThreadNameCase{"short", "short"}, ThreadNameCase{"exactly15bytes!", "exactly15bytes!"},
                      ThreadNameCase{"com.caldremon.tervalin.window-agent.ax", "window-agent.ax"},
                      ThreadNameCase{"com.caldremon.tervalin.app.gif-export", "app.gif-export"},
                      ThreadNameCase{"com.caldremon.tervalin.screenrecorder", "screenrecorder"},
                      ThreadNameCase{"com.caldremon.tervalin.recorder", "recorder"},
                      // A last part too long alone keeps its beginning.
                      ThreadNameCase{"com.caldremon.tervalin.app.clipboard-copies", "clipboard-copie"},
                      ThreadNameCase{"no-dots-and-far-too-long", "no-dots-and-far"},
                      // "ä" takes bytes 15 and 16, so it is left out whole.
                      ThreadNameCase{"fourteen bytes\xC3\xA4tail", "fourteen bytes"}));

TEST_F(ThreadSchedulerTest, ShutDownDropsPendingWorkAndJoinsOnceTheRunningItemEnds)
{
    auto queue = scheduler.makeSerialQueue("ending");
    std::binary_semaphore started(0);
    std::binary_semaphore release(0);
    std::atomic<bool> laterRan = false;
    queue->async([&] {
        started.release();
        release.acquire();
    });
    // Queued behind an item that is still blocked, so it is certain to be pending when the queue
    // shuts down.
    queue->async([&] { laterRan = true; });
    ASSERT_TRUE(started.try_acquire_for(patience));

    // The running item holds on past the limit: the queue says so.
    EXPECT_FALSE(queue->shutDown(20ms));
    release.release();
    // The first call gave up waiting but had already ended the queue. With the running item let
    // go, this one can join, and neither the pending item nor the one posted next runs.
    EXPECT_TRUE(queue->shutDown(patience));
    queue->async([&] { laterRan = true; });
    EXPECT_FALSE(laterRan);
}

TEST_F(ThreadSchedulerTest, MainLoopRunsMainWorkOnTheMainThreadUntilStoppedFromAnotherThread)
{
    auto main = scheduler.mainQueue();
    std::thread::id ranOn;
    bool wasCurrent = false;
    Duration waited{};
    std::binary_semaphore fired(0);
    std::thread other([&] {
        EXPECT_FALSE(main->isCurrent());
        // Blocks until the loop below has run it.
        main->sync([&] {
            ranOn = std::this_thread::get_id();
            wasCurrent = main->isCurrent();
        });
        const auto start = SteadyClock::now();
        main->asyncAfter(20ms, [&, start] {
            waited = SteadyClock::now() - start;
            fired.release();
        });
        // The result is kept and checked only after the loop has been told to stop. Leaving this
        // thread early on a timeout would keep runMainLoop below from returning.
        const bool firedInTime = fired.try_acquire_for(patience);
        scheduler.stopMainLoop();
        EXPECT_TRUE(firedInTime);
    });

    scheduler.runMainLoop();
    other.join();

    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(wasCurrent);
    EXPECT_GE(waited, 20ms);
}

TEST_F(ThreadSchedulerTest, StopRequestedBeforeTheLoopRunsEndsTheNextRunAtOnce)
{
    bool ran = false;
    scheduler.mainQueue()->async([&] { ran = true; });
    // The request is remembered, and the next run returns before touching the queued item. That
    // item stays in the queue: the second run executes it first and then the item that stops the
    // loop.
    scheduler.stopMainLoop();
    scheduler.runMainLoop();
    EXPECT_FALSE(ran);

    scheduler.mainQueue()->async([&] { scheduler.stopMainLoop(); });
    scheduler.runMainLoop();
    EXPECT_TRUE(ran);
}

TEST_F(ThreadSchedulerTest, MainLoopRefusesToRunOnAnotherThread)
{
    bool refused = false;
    std::thread([&] {
        try {
            scheduler.runMainLoop();
        } catch (const std::logic_error&) {
            refused = true;
        }
    }).join();
    EXPECT_TRUE(refused);
}

// Signals when the closure holding it is destroyed.
class DestructionSignal {
public:
    explicit DestructionSignal(std::binary_semaphore& signal) : signal_(signal) {}
    ~DestructionSignal() { signal_.release(); }
    // A copy would signal a second time when destroyed. Closures therefore share one instance
    // through a shared pointer, which keeps them copyable.
    DestructionSignal(const DestructionSignal&) = delete;
    DestructionSignal& operator=(const DestructionSignal&) = delete;

private:
    std::binary_semaphore& signal_;
};

TEST_F(ThreadSchedulerTest, ReleasingAQueueDropsPendingWorkAndJoinsAfterTheRunningItem)
{
    std::binary_semaphore started(0), release(0), pendingDropped(0);
    std::atomic<bool> runningFinished = false, pendingRan = false;
    serial->async([&] {
        started.release();
        ASSERT_TRUE(release.try_acquire_for(patience));
        runningFinished = true;
    });
    serial->async([&, signal = std::make_shared<DestructionSignal>(pendingDropped)] { pendingRan = true; });
    ASSERT_TRUE(started.try_acquire_for(patience));

    bool finishedBeforeRelease = false;
    // Releasing the queue blocks until the running item ends, so it happens on a thread of its
    // own. This thread has to stay free to let that item finish.
    std::thread releaser([&] {
        serial.reset();
        // Read straight after the reset returns: it is true only if the release waited for the
        // running item.
        finishedBeforeRelease = runningFinished;
    });
    // The pending item is dropped while the running one still runs.
    ASSERT_TRUE(pendingDropped.try_acquire_for(patience));
    release.release();
    releaser.join();

    EXPECT_TRUE(finishedBeforeRelease) << "the releasing thread waits for the running item";
    EXPECT_FALSE(pendingRan);
}

TEST_F(ThreadSchedulerTest, ReleasingTheLastReferenceOnTheQueuesOwnThreadDoesNotDeadlock)
{
    std::binary_semaphore go(0), pendingDropped(0), released(0);
    std::atomic<bool> pendingRan = false;
    // Moving the pointer empties the fixture's member, so the holder has the one reference to the
    // queue. The first item shares the holder and later empties it from the queue's own thread,
    // where a join would wait for itself.
    auto holder = std::make_shared<std::shared_ptr<Queue>>(std::move(serial));
    auto& queue = **holder;
    queue.async([&go, holder] {
        ASSERT_TRUE(go.try_acquire_for(patience));
        holder->reset();
    });
    queue.async([&, signal = std::make_shared<DestructionSignal>(pendingDropped)] { pendingRan = true; });
    queue.async([&released] { released.release(); });
    // Must come before the go signal. It leaves the first item's copy as the last one, so that the
    // reset inside the item really destroys the queue.
    holder.reset();
    go.release();

    ASSERT_TRUE(pendingDropped.try_acquire_for(patience));
    // Looks without waiting: the last item was pending too and must have been dropped with the
    // others.
    EXPECT_FALSE(released.try_acquire_for(0ms));
    EXPECT_FALSE(pendingRan);
}

TEST_F(ThreadSchedulerTest, RepeatingTimerStopsAfterATickThatWasRunningWhenCancelled)
{
    std::binary_semaphore tickStarted(0), releaseTick(0), idle(0);
    std::atomic<int> ticks = 0;
    std::atomic<bool> tickFinished = false;
    auto timer = scheduler.scheduleRepeating(serial, 5ms, [&] {
        // Only the first tick blocks. A further one would be counted without waiting, and the
        // final count would give it away.
        if (++ticks == 1) {
            tickStarted.release();
            ASSERT_TRUE(releaseTick.try_acquire_for(patience));
            tickFinished = true;
        }
    });
    ASSERT_TRUE(tickStarted.try_acquire_for(patience));
    timer.cancel();
    releaseTick.release();
    // Well past the time a further tick would have come.
    serial->asyncAfter(50ms, [&] { idle.release(); });
    ASSERT_TRUE(idle.try_acquire_for(patience));

    EXPECT_TRUE(tickFinished);
    EXPECT_EQ(ticks, 1);
}

} // namespace
} // namespace platform
