// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarCellPress.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using platform::seconds;
using vantrel::core::Point;

// Drives one cell press through press, drag, release and cancel on a virtual clock and counts the
// activations and long presses it calls back. The fixture holds the press with a 1.3 second hold
// time, and time passes only when a test advances the scheduler. Two limits run through the tests:
// 16 points from the start, and the hold time.
class TaskbarCellPressTest : public ::testing::Test {
protected:
    TaskbarCellPressTest()
    {
        press.onActivate = [this] { ++activations; };
        press.onLongPress = [this] {
            ++longPresses;
            // Sampled inside the callback, since a check after the release could not tell whether
            // the long press came during the hold.
            longPressWhileHeld = press.isTracking();
        };
    }

    // Declared before the press, whose initializer takes this scheduler's queue.
    platform::VirtualScheduler scheduler;
    TaskbarCellPress press{scheduler.mainQueue(), seconds(1.3)};
    int activations = 0;
    int longPresses = 0;
    bool longPressWhileHeld = false;
};

struct ReleaseCase {
    Point release;
    int activations;
};

class ReleaseDistanceTest : public TaskbarCellPressTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseDistanceTest, AReleaseActivatesOnlyLessThan16PointsFromWhereThePressBegan)
{
    press.press({100, 100});
    // The drag comes first because a real pointer moves to the place where it lets go.
    press.drag(GetParam().release);
    press.release(GetParam().release);
    EXPECT_EQ(activations, GetParam().activations);
    EXPECT_FALSE(press.isPressed());
}

// The limit is a straight-line distance and excludes 16 itself: (111, 111) lies about 15.6 points
// away and activates, (112, 112) about 17 and does not, though each axis moved only 12.
INSTANTIATE_TEST_SUITE_P(Distances, ReleaseDistanceTest,
                         ::testing::Values(ReleaseCase{{100, 100}, 1}, ReleaseCase{{115.9, 100}, 1},
                                           ReleaseCase{{116, 100}, 0}, ReleaseCase{{100, 84}, 0},
                                           ReleaseCase{{111, 111}, 1}, ReleaseCase{{112, 112}, 0}));

TEST_F(TaskbarCellPressTest, TheCellLooksPressedWhileThePointerStaysNearTheStart)
{
    int changes = 0;
    press.onPressedChange = [&] { ++changes; };
    press.press({10, 10});
    EXPECT_TRUE(press.isPressed());
    press.drag({25.9, 10});
    EXPECT_TRUE(press.isPressed());
    press.drag({26, 10});
    EXPECT_FALSE(press.isPressed());
    press.drag({12, 10});
    EXPECT_TRUE(press.isPressed()) << "coming back looks pressed again";
    press.cancel();
    EXPECT_FALSE(press.isPressed());
    // The four changes are pressing, leaving at 16 points, coming back to 2 and cancelling; the
    // drag to 15.9 points changes nothing and is not announced.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(activations, 0) << "a cancelled press calls nothing";
}

TEST_F(TaskbarCellPressTest, HoldingForTheDurationCallsTheLongPressOnceWhileHeldAndTheReleaseActivatesNothing)
{
    press.press({0, 0});
    // The two advances straddle the limit: 1.29 seconds is too short, 1.31 in total is enough.
    scheduler.advance(seconds(1.29));
    EXPECT_EQ(longPresses, 0);
    scheduler.advance(seconds(0.02));
    EXPECT_EQ(longPresses, 1);
    EXPECT_TRUE(longPressWhileHeld);
    EXPECT_TRUE(press.didTriggerLongPress());
    // Holding on for five more seconds must not call the long press a second time.
    scheduler.advance(seconds(5));
    press.release({0, 0});
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(activations, 0);
    // The release clears the flag, so the next press starts afresh.
    EXPECT_FALSE(press.didTriggerLongPress());

    press.press({0, 0});
    press.release({1, 1});
    EXPECT_EQ(activations, 1) << "the next click activates as usual";
}

TEST_F(TaskbarCellPressTest, MovingSixteenPointsDuringTheHoldCancelsTheLongPressForGood)
{
    press.press({0, 0});
    scheduler.advance(seconds(1.0));
    press.drag({0, 16});
    // Back within range before 1.3 seconds have passed, so a timer that was merely paused, or
    // checked distance only when it fired, would show up here.
    press.drag({0, 2});
    scheduler.advance(seconds(1.0));
    EXPECT_EQ(longPresses, 0) << "returning does not revive it";
    press.drag({0, 20});
    press.release({0, 20});
    EXPECT_EQ(activations, 0);
}

TEST_F(TaskbarCellPressTest, AQuickClickLeavesNoLongPressBehind)
{
    press.press({0, 0});
    press.release({0, 0});
    // Well past 1.3 seconds, so a timer left running by the release would have fired.
    scheduler.advance(seconds(3));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(longPresses, 0);
}

} // namespace
} // namespace tervalin::app
