// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/UnfinishedWork.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tervalin::app {
namespace {

using platform::seconds;

class UnfinishedWorkTest : public ::testing::Test {
protected:
    // A piece that finishes, and tells it got further, when the test says so.
    void addPiece()
    {
        work.add([this](std::function<void()> finished, std::function<void()> moved) {
            ++asked;
            waiting.push_back(std::move(finished));
            moving.push_back(std::move(moved));
        });
    }

    platform::VirtualScheduler scheduler;
    UnfinishedWork work{scheduler.mainQueue()};
    std::vector<std::function<void()>> waiting;
    std::vector<std::function<void()>> moving;
    int asked = 0;
    int quits = 0;
};

TEST_F(UnfinishedWorkTest, WithNothingToFinishTheQuitComesAtOnce)
{
    work.finishThenQuit([this] { ++quits; });
    EXPECT_EQ(quits, 1);
}

TEST_F(UnfinishedWorkTest, TheQuitWaitsForEveryPieceOnceAndForNoRepeatedAsk)
{
    addPiece();
    addPiece();
    work.finishThenQuit([this] { ++quits; });
    work.finishThenQuit([this] { ++quits; });
    EXPECT_EQ(asked, 2) << "each piece is asked once";
    waiting[0]();
    waiting[0]();
    scheduler.advance(seconds(5));
    EXPECT_EQ(quits, 0) << "one answering twice counts once";
    waiting[1]();
    EXPECT_EQ(quits, 1);
    scheduler.advance(UnfinishedWork::quitLimit);
    EXPECT_EQ(quits, 1);
}

TEST_F(UnfinishedWorkTest, APieceThatNeverFinishesHoldsTheQuitNoLongerThanTheLimit)
{
    addPiece();
    work.finishThenQuit([this] { ++quits; });
    scheduler.advance(UnfinishedWork::quitLimit - seconds(0.1));
    EXPECT_EQ(quits, 0);
    scheduler.advance(seconds(0.1));
    EXPECT_EQ(quits, 1);
    waiting[0]();
    EXPECT_EQ(quits, 1);
}

// A recording whose encoder works through a busy machine's backlog of
// frames: each time it gets further it has the whole limit again, however
// long it takes in all; once it stops moving, the limit ends the wait.
TEST_F(UnfinishedWorkTest, APieceThatKeepsMovingHoldsTheQuitUntilItStopsMovingForTheLimit)
{
    addPiece();
    work.finishThenQuit([this] { ++quits; });
    for (int step = 0; step < 5; ++step) {
        scheduler.advance(UnfinishedWork::quitLimit - seconds(1));
        moving[0]();
    }
    EXPECT_EQ(quits, 0) << "still moving after five limits";
    scheduler.advance(UnfinishedWork::quitLimit - seconds(0.1));
    EXPECT_EQ(quits, 0);
    scheduler.advance(seconds(0.1));
    EXPECT_EQ(quits, 1);
    moving[0]();
    waiting[0]();
    EXPECT_EQ(quits, 1);
}

TEST_F(UnfinishedWorkTest, APieceMovesTheLimitOnlyUntilItHasFinished)
{
    addPiece();
    addPiece();
    work.finishThenQuit([this] { ++quits; });
    scheduler.advance(UnfinishedWork::quitLimit - seconds(1));
    moving[0]();
    waiting[0]();
    scheduler.advance(UnfinishedWork::quitLimit - seconds(1));
    moving[0]();
    EXPECT_EQ(quits, 0) << "the other piece has the limit from the last move before the finish";
    scheduler.advance(seconds(1));
    EXPECT_EQ(quits, 1);
}

} // namespace
} // namespace tervalin::app
