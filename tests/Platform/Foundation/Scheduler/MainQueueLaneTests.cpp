// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/MainQueueLane.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

class MainQueueLaneTest : public ::testing::Test {
protected:
    std::function<void()> note(std::string name)
    {
        return [this, name = std::move(name)] { log.push_back(name); };
    }

    VirtualScheduler scheduler;
    MainQueueLane lane{scheduler};
    const std::shared_ptr<Queue> main = scheduler.mainQueue();
    const std::shared_ptr<Queue> own = lane.mainQueue();
    std::vector<std::string> log;
};

TEST_F(MainQueueLaneTest, WorkOnTheLaneRunsOnTheMainQueueWhereItWasPut)
{
    main->async(note("main 1"));
    own->async(note("lane 1"));
    main->async(note("main 2"));
    own->asyncAfter(100ms, note("lane later"));
    own->asyncAfter(0ms, note("lane 2"));
    main->async(note("main 3"));
    own->async([&] {
        log.push_back(own->isCurrent() && main->isCurrent() ? "lane 3 on the main queue" : "lane 3 elsewhere");
    });

    scheduler.advance(200ms);

    EXPECT_THAT(log, ElementsAre("main 1", "lane 1", "main 2", "lane 2", "main 3", "lane 3 on the main queue",
                                 "lane later"));
}

// As when the display went away: a window's work waits on the main queue,
// and would reach for the display again; a save takes two turns on the lane.
TEST_F(MainQueueLaneTest, RunAloneTheLaneRunsItsOwnWorkAndWhatThatPutsButNothingElseOfTheMainQueue)
{
    bool saved = false;
    main->async(note("a window's work"));
    own->async([&] {
        note("save")();
        own->async([&] {
            note("saved")();
            saved = true;
        });
    });
    own->asyncAfter(100ms, note("a delayed turn"));
    main->async(note("another window's work"));

    EXPECT_TRUE(lane.runOwnWorkUntil([&] { return saved; }, 0s));
    EXPECT_THAT(log, ElementsAre("save", "saved"));

    // The main queue runs its own work later, and the lane's not again.
    scheduler.advance(100ms);
    EXPECT_THAT(log, ElementsAre("save", "saved", "a window's work", "another window's work", "a delayed turn"));
}

TEST_F(MainQueueLaneTest, RunAloneStopsOnceDoneHoldsAndSaysWhenItNeverDid)
{
    bool done = false;
    own->async([&] {
        note("first")();
        done = true;
    });
    own->async(note("second"));
    EXPECT_TRUE(lane.runOwnWorkUntil([&] { return done; }, 0s));
    EXPECT_THAT(log, ElementsAre("first"));

    EXPECT_FALSE(lane.runOwnWorkUntil([] { return false; }, 0s));
    EXPECT_THAT(log, ElementsAre("first", "second"));
    scheduler.runUntilIdle();
    EXPECT_THAT(log, ElementsAre("first", "second"));
}

// A lost display's ending waits for the save no longer than its limit, even
// while work keeps coming to the lane: each piece here takes half a second
// and puts the next. Whatever is put, nothing starts once the limit has
// passed.
TEST_F(MainQueueLaneTest, RunAloneEndsAtItsLimitWhileWorkKeepsComing)
{
    int ran = 0;
    std::function<void()> piece = [&] {
        ++ran;
        scheduler.elapse(500ms);
        if (ran < 100)
            own->async(piece);
    };
    own->async(piece);

    EXPECT_FALSE(lane.runOwnWorkUntil([] { return false; }, 2s));
    EXPECT_EQ(ran, 5) << "the pieces that started by the limit, at 0, 0.5, 1, 1.5 and 2 s";
    EXPECT_EQ(scheduler.uptime(), 2500ms);
}

// The turns of a save come back from the threads that wrote and asked: the
// lane run alone waits for them, work handed over with sync too.
TEST_F(MainQueueLaneTest, RunAloneTakesTheWorkOtherThreadsPutOnTheLaneMeanwhile)
{
    bool answered = false;
    std::thread writer([&] {
        own->sync(note("written"));
        own->async([&] { answered = true; });
    });
    EXPECT_TRUE(lane.runOwnWorkUntil([&] { return answered; }, 60s));
    writer.join();
    EXPECT_THAT(log, ElementsAre("written"));
}

TEST_F(MainQueueLaneTest, ALaneShutDownDropsItsWorkAndTakesNoMore)
{
    own->async(note("dropped"));
    own->asyncAfter(100ms, note("dropped later"));
    main->async(note("main"));
    own->shutDown(0s);
    own->async(note("refused"));

    scheduler.advance(200ms);
    EXPECT_FALSE(lane.runOwnWorkUntil([] { return false; }, 0s));
    EXPECT_THAT(log, ElementsAre("main"));
}

} // namespace
} // namespace platform
