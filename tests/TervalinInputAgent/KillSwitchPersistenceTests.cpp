// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/KillSwitchPersistence.h"

#include "tests/TervalinInputAgent/AgentTestSupport.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "VantrelCore/Store/MemoryConfigStore.h"
#include "VantrelCore/Store/RuntimePauseStore.h"

#include <gtest/gtest.h>


namespace tervalin::input_agent {
namespace {

using namespace vantrel::core;
using testing::AgentWorld;

// Checks how a change of the runtime's kill switch reaches the pause file, the posted notices and
// the window agent's callback. The fixture builds a runtime and a persistence object over one
// simulated world, and the runtime's change callback hands each new state to announce. Work is
// queued or timed, so a test changes the state, drives the world's scheduler and only then
// compares the results. The first run of the scheduler also writes the initial false, which the
// later counts include.
class KillSwitchPersistenceTest : public ::testing::Test {
protected:
    AgentWorld world;
    platform::ScopedLogCapture logs;
    std::vector<bool> windowAgentHeard;
    std::shared_ptr<InputConfigRuntime> runtime =
        InputConfigRuntime::create(std::make_shared<MemoryConfigStore>(VantrelConfig::recommendedWindowsMode()),
                                   world.backends());
    // Built from the runtime and filling the vector above, so it must stay below both: members are
    // initialised in declaration order.
    std::shared_ptr<KillSwitchPersistence> persistence = KillSwitchPersistence::create(
        runtime, world.fileManager, world.notify, [this](bool engaged) { windowAgentHeard.push_back(engaged); });

    void SetUp() override
    {
        // The persistence object was itself given the runtime, so a strong pointer here could make
        // the two keep each other alive.
        runtime->setOnKillSwitchChanged([weak = std::weak_ptr(persistence)](bool engaged) {
            if (auto alive = weak.lock())
                alive->announce(engaged);
        });
    }

    int errorCount() const
    {
        int count = 0;
        for (const auto& record : logs.records())
            count += record.message.starts_with("Pause persistence failed: ") ? 1 : 0;
        return count;
    }
};

TEST_F(KillSwitchPersistenceTest, FreshStartWritesTheReleaseAndTellsEveryone)
{
    world.scheduler.runUntilIdle();
    EXPECT_EQ(world.pauseFile(), "false");
    EXPECT_EQ(world.notify.postCount(RuntimePauseStore::notificationName), 1);
    EXPECT_EQ(windowAgentHeard, std::vector<bool>{false});
}

TEST_F(KillSwitchPersistenceTest, EachRealChangeIsWrittenAndAnnouncedOnce)
{
    world.scheduler.runUntilIdle();
    runtime->engageKillSwitch();
    // Engaging again changes nothing, so the two notices are the first release and one engagement.
    runtime->engageKillSwitch();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(world.pauseFile(), "true");
    EXPECT_EQ(world.notify.postCount(RuntimePauseStore::notificationName), 2);
    EXPECT_EQ(windowAgentHeard, (std::vector<bool>{false, true}));
}

TEST_F(KillSwitchPersistenceTest, SupersededStateIsNeverWritten)
{
    world.scheduler.runUntilIdle();
    // This bypasses the runtime, so the request disagrees with the state held there and is dropped
    // without reaching the file or the callback.
    persistence->setRuntimePaused(true); // the runtime holds false
    world.scheduler.runUntilIdle();
    EXPECT_EQ(world.pauseFile(), "false");
    EXPECT_EQ(windowAgentHeard, std::vector<bool>{false});
}

TEST_F(KillSwitchPersistenceTest, FailedWriteIsRetriedEveryFiveSecondsAndAnnouncedEachTime)
{
    world.scheduler.runUntilIdle();
    world.fileManager->failWrites = true;

    runtime->engageKillSwitch();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(errorCount(), 1);
    // 4.9 seconds must bring no second attempt; the next 0.1 completes the five.
    world.scheduler.advance(platform::seconds(4.9));
    EXPECT_EQ(errorCount(), 1);
    world.scheduler.advance(platform::seconds(0.1));
    EXPECT_EQ(errorCount(), 2);
    EXPECT_EQ(world.pauseFile(), "false");

    world.fileManager->failWrites = false;
    world.scheduler.advance(platform::seconds(5));
    EXPECT_EQ(world.pauseFile(), "true");
    EXPECT_EQ(errorCount(), 2);
    // One notice and one message per attempt, after the first release.
    EXPECT_EQ(world.notify.postCount(RuntimePauseStore::notificationName), 4);
    EXPECT_EQ(windowAgentHeard, (std::vector<bool>{false, true, true, true}));
    // Three more retry periods pass without a notice, which shows that the successful write ended
    // the retries.
    world.scheduler.advance(platform::seconds(15));
    EXPECT_EQ(world.notify.postCount(RuntimePauseStore::notificationName), 4);
}

TEST_F(KillSwitchPersistenceTest, PendingRetryStopsWhenTheOppositeChangeComes)
{
    world.scheduler.runUntilIdle();
    world.fileManager->failWrites = true;
    runtime->engageKillSwitch();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(errorCount(), 1);
    // With writes working again, a leftover retry would put true in the file during the ten
    // seconds below, so the false there proves it was cancelled.
    world.fileManager->failWrites = false;
    EXPECT_TRUE(runtime->setKillSwitchEngaged(false));
    world.scheduler.advance(platform::seconds(10));
    EXPECT_EQ(world.pauseFile(), "false");
    EXPECT_EQ(errorCount(), 1);
}

} // namespace
} // namespace tervalin::input_agent
