// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/MainThreadWatch.h"
#include "Platform/Foundation/Scheduler/linux/ThreadRunQueueClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

struct OpenedWindow {};
struct PaintedStrip {};

// A watch on a clock the test moves by hand: `run` spends wall time, of
// which `waiting` the thread spent waiting for a CPU and `blocked` blocked
// in a call, the rest on a CPU; `idle` waits for events in an event loop.
class MainThreadWatchTest : public ::testing::Test {
protected:
    MainThreadWatch watch{[this](bool) { return now; }, [this](const MainThreadStall& stall) { stalls.push_back(stall); },
                          [](int event) { return "event " + std::to_string(event); }};
    ThreadTimes now{};
    std::vector<MainThreadStall> stalls;

    void run(Duration wall, Duration waiting = {}, Duration blocked = {})
    {
        now.wall += wall;
        now.runQueueWait += waiting;
        now.onCPU += wall - waiting - blocked;
    }
    void idle(Duration wall)
    {
        watch.willWait();
        now.wall += wall;
    }
    static WorkName event(const std::type_info& receiver, int type = 12) { return WorkName{nullptr, &receiver, type}; }
};

TEST_F(MainThreadWatchTest, AnItemOverTheLimitIsReportedWithItsNameAndItsTimeLessTheWaitForACPU)
{
    struct Case {
        Duration wall;
        Duration waiting;
        Duration blocked;
        bool reported;
    };
    const std::vector<Case> cases{
        {90ms, 0ms, 0ms, false},    // under the limit
        {300ms, 0ms, 0ms, true},    // ours
        {400ms, 350ms, 0ms, false}, // a loaded machine did not schedule us
        {500ms, 0ms, 450ms, true},  // blocked in a call: stalled, little on a CPU
        {480ms, 168ms, 22ms, true},
    };
    for (const Case& c : cases) {
        stalls.clear();
        {
            const auto item = watch.enterItem(WorkName{&typeid(OpenedWindow)});
            run(c.wall, c.waiting, c.blocked);
        }
        ASSERT_EQ(stalls.size(), c.reported ? 1U : 0U) << c.wall.count();
        if (!c.reported)
            continue;
        EXPECT_EQ(stalls[0].stalled, c.wall - c.waiting);
        EXPECT_EQ(stalls[0].wall, c.wall);
        EXPECT_EQ(stalls[0].waitedForCPU, c.waiting);
        EXPECT_EQ(stalls[0].onCPU, c.wall - c.waiting - c.blocked);
        EXPECT_THAT(stalls[0].name, HasSubstr("OpenedWindow"));
    }
    const std::string line = "12:00 error [com.caldremon.tervalin.app:app] " + formatStall(stalls.at(0));
    EXPECT_EQ(formatStall(stalls[0]),
              "Main thread stalled 312 ms (480 ms wall, 168 ms waiting for a CPU, 290 ms on one) in " + stalls[0].name);
    EXPECT_EQ(stalledMillisecondsIn(line), 312);
    EXPECT_EQ(onCPUMillisecondsIn(line), 290);
    for (const std::string_view other : {"Main thread stalled often", "290 ms on one)", "Main thread stalled 3 ms"}) {
        EXPECT_EQ(onCPUMillisecondsIn(other), std::nullopt) << other;
    }
    EXPECT_EQ(stalledMillisecondsIn("Main thread stalled often"), std::nullopt);
}

TEST_F(MainThreadWatchTest, AnEventNamesItsLongestPartAndItemsInsideItAreReportedOnTheirOwn)
{
    {
        const auto outer = watch.enterEvent(event(typeid(PaintedStrip), 77));
        run(20ms);
        {
            const auto part = watch.enterEvent(event(typeid(OpenedWindow)));
            run(150ms);
        }
        {
            const auto part = watch.enterEvent(event(typeid(PaintedStrip)));
            run(60ms);
        }
    }
    ASSERT_EQ(stalls.size(), 1U);
    EXPECT_EQ(stalls[0].stalled, 230ms);
    EXPECT_THAT(stalls[0].name, HasSubstr("event 77 to "));
    EXPECT_THAT(stalls[0].longestPart, HasSubstr("OpenedWindow"));
    EXPECT_EQ(stalls[0].longestPartWall, 150ms);

    // The main queue's items run inside the event that wakes the queue: the
    // item is reported, the event only for what it did itself.
    stalls.clear();
    {
        const auto wake = watch.enterEvent(event(typeid(PaintedStrip)));
        run(5ms);
        const auto item = watch.enterItem(WorkName{&typeid(OpenedWindow)});
        run(300ms);
    }
    ASSERT_EQ(stalls.size(), 1U);
    EXPECT_THAT(stalls[0].name, HasSubstr("OpenedWindow"));
    EXPECT_EQ(stalls[0].stalled, 300ms);
    EXPECT_EQ(stalls[0].onCPU, 300ms);
}

TEST_F(MainThreadWatchTest, WorkThatRunsANestedEventLoopIsNotStalledWhileTheLoopWaits)
{
    {
        // A click that opens a modal dialog, which the user reads for a while
        // and clicks in twice, one of them slow.
        const auto click = watch.enterEvent(event(typeid(OpenedWindow)));
        run(40ms);
        idle(5s);
        {
            // Slow only for want of a CPU.
            const auto inside = watch.enterEvent(event(typeid(PaintedStrip)));
            run(230ms, 200ms);
        }
        idle(3s);
        {
            const auto inside = watch.enterEvent(event(typeid(PaintedStrip), 5));
            run(180ms);
        }
        idle(1s);
        watch.didWake();
        {
            const auto inside = watch.enterEvent(event(typeid(PaintedStrip)));
            run(5ms);
        }
        run(20ms);
    }
    ASSERT_EQ(stalls.size(), 1U);
    EXPECT_THAT(stalls[0].name, HasSubstr("event 5"));
    EXPECT_EQ(stalls[0].stalled, 180ms);
    EXPECT_EQ(stalls[0].onCPU, 180ms);
}

TEST_F(MainThreadWatchTest, WaitsBetweenWorkAreNobodys)
{
    idle(10s);
    {
        const auto item = watch.enterItem(WorkName{&typeid(OpenedWindow)});
        run(50ms);
    }
    idle(10s);
    {
        const auto item = watch.enterItem(WorkName{&typeid(OpenedWindow)});
        run(50ms);
    }
    EXPECT_TRUE(stalls.empty());
}

TEST_F(MainThreadWatchTest, QueuedWorkIsMeasuredOnTheWatchedThreadAndNamedAfterItself)
{
    auto shared = std::make_shared<MainThreadWatch>([this](bool) { return now; },
                                                    [this](const MainThreadStall& stall) { stalls.push_back(stall); });
    MainThreadWatch::install(shared);
    auto slow = measuredOnMainThread([this] { run(200ms); });
    slow();
    // Elsewhere the work runs unwatched.
    std::thread([&] { measuredOnMainThread([this] { run(200ms); })(); }).join();
    MainThreadWatch::install(nullptr);
    slow();

    ASSERT_EQ(stalls.size(), 1U);
    EXPECT_THAT(stalls[0].name, HasSubstr("QueuedWorkIsMeasuredOnTheWatchedThreadAndNamedAfterItself"));
    // The lambda within the test, whichever way the compiler names it.
    EXPECT_THAT(stalls[0].name, HasSubstr("TestBody()::"));
}

TEST(ThreadRunQueueClockTest, ReadsTheTimesOfASchedstatLineAndTheThreadsOwnFile)
{
    const auto kept = ThreadRunQueueClock::schedstatTimesOf("39222084 11606146 3\n");
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->onCPU, std::chrono::nanoseconds(39222084));
    EXPECT_EQ(kept->runQueueWait, std::chrono::nanoseconds(11606146));
    EXPECT_EQ(ThreadRunQueueClock::schedstatTimesOf("garbage"), std::nullopt);
    EXPECT_EQ(ThreadRunQueueClock::schedstatTimesOf(""), std::nullopt);

    // A thread that spins for a while has run on a CPU for about as long.
    const ThreadRunQueueClock clock;
    const ThreadTimes first = clock.read(true);
    ThreadTimes second = clock.read(true);
    while (second.onCPU - first.onCPU < 20ms && second.wall - first.wall < 10s)
        second = clock.read(true);
    EXPECT_GE(second.onCPU - first.onCPU, 20ms);
    EXPECT_GE(second.runQueueWait, first.runQueueWait);
}

} // namespace
} // namespace platform
