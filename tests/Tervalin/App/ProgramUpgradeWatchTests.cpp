// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/App/ProgramUpgradeWatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using platform::seconds;
using testing::AppWorld;
using Restart = std::vector<std::string>;

// The watch over a program folder of the application and both agents, on
// virtual time. The file this process runs is a second name of the
// application's file, which it keeps when an upgrade puts a new file in the
// program's place, as /proc/self/exe keeps the running file.
class ProgramUpgradeWatchTest : public ::testing::Test {
protected:
    ProgramUpgradeWatchTest()
    {
        world.installAgentExecutable("Tervalin", "application build 1");
        fs::create_hard_link(world.programFolder / "Tervalin", running);
    }

    void startWatching()
    {
        watch = std::make_unique<ProgramUpgradeWatch>(ProgramUpgradeWatch::Services{
            world.scheduler, world.scheduler.makeSerialQueue("test.program-files"), world.programFolder, running,
            [this](const std::vector<AgentEntry>& agents, AgentStartsDone done) {
                Restart names;
                std::vector<AgentStartFailure> failures;
                for (const AgentEntry& agent : agents) {
                    names.emplace_back(agent.programName);
                    if (staysDown.contains(std::string(agent.programName)))
                        failures.push_back({agent, "it did not answer"});
                }
                restarts.push_back(names);
                if (answersLater)
                    unanswered.emplace_back(std::move(done), std::move(failures));
                else
                    done(std::move(failures));
            },
            [this](const AgentStartFailure& failure, int startsLeft) {
                notUp.push_back(std::string(failure.agent.programName) + ": " + failure.reason + ", "
                                + std::to_string(startsLeft) + " left");
            },
            [this] { ++offers; }});
        world.scheduler.runUntilIdle();
    }

    void advanceBy(double secondsToAdvance) { world.scheduler.advance(seconds(secondsToAdvance)); }

    AppWorld world;
    const fs::path running = world.home.root() / "running-Tervalin";
    std::vector<Restart> restarts;
    int offers = 0;
    // The agents whose starts leave them down, and what was said of them.
    std::set<std::string> staysDown;
    std::vector<std::string> notUp;
    // Whether a start answers only when the test says so.
    bool answersLater = false;
    std::vector<std::pair<AgentStartsDone, std::vector<AgentStartFailure>>> unanswered;
    std::unique_ptr<ProgramUpgradeWatch> watch;
};

TEST_F(ProgramUpgradeWatchTest, NothingHappensWhileTheProgramsStayAsTheyStarted)
{
    startWatching();
    advanceBy(120);
    EXPECT_TRUE(restarts.empty());
    EXPECT_EQ(offers, 0);
}

// A package manager replaces the programs one after another; nothing is
// done until two looks in a row find the same files, and then all at once:
// each replaced agent restarted once, in the agent table's order, and one
// offer for the application.
TEST_F(ProgramUpgradeWatchTest, ProgramsReplacedOneAfterAnotherAreActedOnTogetherOnceTheFolderIsQuiet)
{
    startWatching();
    advanceBy(2);
    world.replaceProgram("Tervalin", "application build 2");
    advanceBy(5);
    world.replaceProgram("TervalinWindowAgent", "window agent build 2");
    advanceBy(5);
    world.replaceProgram("TervalinInputAgent", "input agent build 2");
    advanceBy(5);
    EXPECT_TRUE(restarts.empty()) << "the folder changed at every look so far";
    EXPECT_EQ(offers, 0);

    advanceBy(5);
    EXPECT_EQ(restarts, (std::vector<Restart>{{"TervalinInputAgent", "TervalinWindowAgent"}}));
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(world.logLines("An upgrade replaced TervalinInputAgent and TervalinWindowAgent").size(), 1u);

    advanceBy(120);
    EXPECT_EQ(restarts.size(), 1u) << "restarted from the new files once, and not again";
    EXPECT_EQ(offers, 1) << "offered once for the new file";
}

// Each change is compared with what runs: an agent is restarted for each new
// file of its own, the application offers again only for another new file,
// and a program taken away is left as it runs until a file is there again.
TEST_F(ProgramUpgradeWatchTest, EachNewFileCountsOnceAndAMissingProgramIsLeftAlone)
{
    startWatching();
    world.replaceProgram("TervalinInputAgent", "input agent build 2");
    advanceBy(10);
    EXPECT_EQ(restarts, (std::vector<Restart>{{"TervalinInputAgent"}}));
    EXPECT_EQ(offers, 0) << "the application runs its installed file";

    fs::remove(world.programFolder / "TervalinWindowAgent");
    fs::remove(world.programFolder / "Tervalin");
    advanceBy(30);
    EXPECT_EQ(restarts.size(), 1u);
    EXPECT_EQ(offers, 0);

    world.replaceProgram("TervalinWindowAgent", "window agent build 3");
    world.replaceProgram("TervalinInputAgent", "input agent build 3");
    world.replaceProgram("Tervalin", "application build 3");
    advanceBy(10);
    EXPECT_EQ(restarts, (std::vector<Restart>{{"TervalinInputAgent"}, {"TervalinInputAgent", "TervalinWindowAgent"}}));
    EXPECT_EQ(offers, 1);

    world.replaceProgram("Tervalin", "application build 4");
    advanceBy(10);
    EXPECT_EQ(offers, 2) << "a second upgrade, a second offer";
    EXPECT_EQ(restarts.size(), 2u);
}

// Replaced before the watch first looked, the application still offers; the
// agents are taken as running what is there then (their registration at
// launch restarts agents of an older build).
TEST_F(ProgramUpgradeWatchTest, AnApplicationReplacedBeforeTheFirstLookStillOffers)
{
    world.replaceProgram("Tervalin", "application build 2");
    world.replaceProgram("TervalinInputAgent", "input agent build 2");
    startWatching();
    advanceBy(5);
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(restarts.empty());
}

// A large upgrade may still be unpacking what the new agent needs: an agent
// that does not come up is started again at each following look, and once
// it is up, no more.
TEST_F(ProgramUpgradeWatchTest, AnAgentThatDoesNotComeUpIsStartedAgainAtTheFollowingLooks)
{
    startWatching();
    staysDown = {"TervalinInputAgent"};
    world.replaceProgram("TervalinInputAgent", "input agent build 2");
    world.replaceProgram("TervalinWindowAgent", "window agent build 2");
    advanceBy(10);
    EXPECT_EQ(restarts, (std::vector<Restart>{{"TervalinInputAgent", "TervalinWindowAgent"}}));
    EXPECT_EQ(notUp, std::vector<std::string>{"TervalinInputAgent: it did not answer, 4 left"});

    advanceBy(5);
    EXPECT_EQ(restarts.back(), Restart{"TervalinInputAgent"}) << "only the one still down";
    staysDown.clear();
    advanceBy(5);
    EXPECT_EQ(restarts.size(), 3u);
    EXPECT_EQ(notUp.size(), 2u);
    EXPECT_EQ(world.logLines("Starting TervalinInputAgent again from its new file (start 3 of 5)").size(), 1u);

    advanceBy(120);
    EXPECT_EQ(restarts.size(), 3u) << "up now, and left alone";
}

// After a few starts it is left as it is, and the last word says why; a
// newer file of it is tried afresh.
TEST_F(ProgramUpgradeWatchTest, AnAgentStillDownAfterTheLastStartIsLeftAndANewerFileIsTriedAfresh)
{
    startWatching();
    staysDown = {"TervalinWindowAgent"};
    world.replaceProgram("TervalinWindowAgent", "window agent build 2");
    advanceBy(120);
    EXPECT_EQ(restarts.size(), static_cast<std::size_t>(ProgramUpgradeWatch::maximumStarts));
    ASSERT_EQ(notUp.size(), static_cast<std::size_t>(ProgramUpgradeWatch::maximumStarts));
    EXPECT_EQ(notUp.back(), "TervalinWindowAgent: it did not answer, 0 left");
    EXPECT_EQ(world.logLines("TervalinWindowAgent did not come up from its new file after 5 starts").size(), 1u);

    world.replaceProgram("TervalinWindowAgent", "window agent build 3");
    advanceBy(10);
    EXPECT_EQ(restarts.size(), static_cast<std::size_t>(ProgramUpgradeWatch::maximumStarts) + 1);
    EXPECT_EQ(notUp.back(), "TervalinWindowAgent: it did not answer, 4 left");
}

// One start at a time: the looks meanwhile start nothing, and a start that
// ends after a newer file came says nothing of that file, which is started
// in its turn.
TEST_F(ProgramUpgradeWatchTest, OneStartAtATimeAndItsAnswerCountsForTheFileItStarted)
{
    startWatching();
    answersLater = true;
    world.replaceProgram("TervalinInputAgent", "input agent build 2");
    advanceBy(10);
    ASSERT_EQ(restarts.size(), 1u);
    world.replaceProgram("TervalinInputAgent", "input agent build 3");
    advanceBy(30);
    EXPECT_EQ(restarts.size(), 1u) << "the first start is still under way";

    answersLater = false;
    auto [done, failures] = std::move(unanswered.front());
    unanswered.clear();
    done(failures);
    advanceBy(5);
    EXPECT_EQ(restarts, (std::vector<Restart>{{"TervalinInputAgent"}, {"TervalinInputAgent"}}));
    advanceBy(60);
    EXPECT_EQ(restarts.size(), 2u);
    EXPECT_TRUE(notUp.empty());
}

TEST_F(ProgramUpgradeWatchTest, NothingHappensOnceTheWatchIsGone)
{
    startWatching();
    world.replaceProgram("Tervalin", "application build 2");
    world.replaceProgram("TervalinInputAgent", "input agent build 2");
    advanceBy(5);
    watch.reset();
    advanceBy(30);
    EXPECT_TRUE(restarts.empty());
    EXPECT_EQ(offers, 0);
}

} // namespace
} // namespace tervalin::app
