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
    // A piece that finishes when the test says so.
    void addPiece()
    {
        work.add([this](std::function<void()> finished) {
            ++asked;
            waiting.push_back(std::move(finished));
        });
    }

    platform::VirtualScheduler scheduler;
    UnfinishedWork work{scheduler.mainQueue()};
    std::vector<std::function<void()>> waiting;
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

} // namespace
} // namespace tervalin::app
