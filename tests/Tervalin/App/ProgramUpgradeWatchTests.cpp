// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/App/ProgramUpgradeWatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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
            [this](const std::vector<AgentEntry>& agents) {
                Restart names;
                for (const AgentEntry& agent : agents)
                    names.emplace_back(agent.programName);
                restarts.push_back(names);
            },
            [this] { ++offers; }});
        world.scheduler.runUntilIdle();
    }

    void advanceBy(double secondsToAdvance) { world.scheduler.advance(seconds(secondsToAdvance)); }

    AppWorld world;
    const fs::path running = world.home.root() / "running-Tervalin";
    std::vector<Restart> restarts;
    int offers = 0;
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
