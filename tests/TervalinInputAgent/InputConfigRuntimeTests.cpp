// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/InputConfigRuntime.h"

#include "tests/TervalinInputAgent/AgentTestSupport.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Store/FileConfigStore.h"
#include "VantrelCore/Store/MemoryConfigStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tervalin::input_agent {
namespace {

using namespace vantrel::core;
using testing::AgentWorld;

// What the two callbacks heard, in order: "snapshot" or "killSwitch=<state>".
struct Heard {
    std::vector<std::string> calls;
    // Holds one entry for each "snapshot" in calls, in the same order. Assigning heard = {}
    // empties both, so later checks see only what followed.
    std::vector<EffectiveConfig> snapshots;
};

VantrelConfig windowsConfig()
{
    auto config = VantrelConfig::recommendedWindowsMode();
    config.keyboard.mode = KeyboardMode::swap;
    return config;
}

// Each test keeps its runtime in a local variable, so it is gone before heard and world, which the
// callbacks and backends refer to. Callbacks wait until the test runs world.scheduler, which lets
// a test check the state both before and after they are heard.
class InputConfigRuntimeTest : public ::testing::Test {
protected:
    AgentWorld world;
    platform::ScopedLogCapture logs;
    Heard heard;

    std::shared_ptr<InputConfigRuntime> makeRuntime(std::shared_ptr<ConfigStore> store)
    {
        // The callbacks go in before the scheduler runs, so they hear the initial load from its
        // first publication.
        auto runtime = InputConfigRuntime::create(std::move(store), world.backends());
        runtime->setOnSnapshotChanged([this](const EffectiveConfig& value) {
            heard.calls.push_back("snapshot");
            heard.snapshots.push_back(value);
        });
        runtime->setOnKillSwitchChanged(
            [this](bool engaged) { heard.calls.push_back(engaged ? "killSwitch=true" : "killSwitch=false"); });
        return runtime;
    }
    std::shared_ptr<InputConfigRuntime> makeRuntime(VantrelConfig config = windowsConfig())
    {
        return makeRuntime(std::make_shared<MemoryConfigStore>(std::move(config)));
    }
    std::shared_ptr<InputConfigRuntime> makeFileRuntime()
    {
        return makeRuntime(std::make_shared<FileConfigStore>(world.configURL(), world.fileManager));
    }

    int logCount(const std::string& message) const
    {
        // Calls records() once, so that both iterators come from the same list.
        const auto records = logs.records();
        return static_cast<int>(std::count_if(records.begin(), records.end(),
                                              [&](const platform::LogRecord& r) { return r.message == message; }));
    }
};

TEST_F(InputConfigRuntimeTest, FreshAgentStartsEngagedAndReleasesOnceTheMissingPauseFileIsRead)
{
    auto runtime = makeRuntime();
    // Nothing queued has run yet: this is what a reader gets right after creation, paused and
    // without Windows mode, although the store already holds it.
    EXPECT_TRUE(runtime->snapshot().read()->killSwitchEngaged);
    EXPECT_FALSE(runtime->snapshot().read()->windowsMode);

    world.scheduler.runUntilIdle();

    EXPECT_FALSE(runtime->snapshot().read()->killSwitchEngaged);
    EXPECT_TRUE(runtime->snapshot().read()->windowsMode);
    // The pause state first, then the configuration; the switch is announced
    // once, after the snapshot that released it.
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"snapshot", "killSwitch=false", "snapshot"}));
    EXPECT_EQ(logCount("Reloaded config snapshot"), 1);
}

TEST_F(InputConfigRuntimeTest, StoredPauseOrAnUnreadablePauseFileKeepsTheSwitchEngaged)
{
    // Three contents: a stored pause, valid JSON that is no boolean, and JSON cut short. None
    // gives a clear "false", so the switch stays engaged. It was engaged from the start, so there
    // is no change to announce and only the two snapshots are heard.
    for (const std::string stored : {"true", "\"yes\"", "{"}) {
        SCOPED_TRACE(stored);
        world.writeFile(world.pauseURL(), stored);
        heard = {};
        auto runtime = makeRuntime();
        world.scheduler.runUntilIdle();
        EXPECT_TRUE(runtime->snapshot().read()->killSwitchEngaged);
        EXPECT_EQ(heard.calls, (std::vector<std::string>{"snapshot", "snapshot"}));
    }
}

TEST_F(InputConfigRuntimeTest, CorruptConfigKeepsTheDefaultsUntilANotifiedGoodFileReplacesThem)
{
    world.writeFile(world.configURL(), "{ not json");
    // A stored pause keeps the switch engaged throughout, so the two whole-snapshot comparisons
    // differ in the configuration alone.
    world.writeFile(world.pauseURL(), "true");
    auto runtime = makeFileRuntime();
    world.scheduler.runUntilIdle();

    EXPECT_EQ(*runtime->snapshot().read(), EffectiveConfig::fromConfig(VantrelConfig::defaults(), true, std::nullopt));
    const auto records = logs.records();
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const platform::LogRecord& r) {
        return r.level == platform::LogLevel::error && r.message.starts_with("Config reload failed: ");
    }));

    // Saved through a second store on the same file, as another process would do it. The save has
    // to come before the notice, because the notice makes the runtime read the file.
    FileConfigStore(world.configURL(), world.fileManager).save(windowsConfig());
    VantrelDarwinNotification::postConfigDidChange(world.notify);
    world.scheduler.runUntilIdle();
    EXPECT_EQ(*runtime->snapshot().read(), EffectiveConfig::fromConfig(windowsConfig(), true, std::nullopt));
}

TEST_F(InputConfigRuntimeTest, ChordWhileEngagedPublishesAgainWithoutAnnouncingOrLogging)
{
    auto runtime = makeRuntime();
    world.scheduler.runUntilIdle();
    heard = {};

    runtime->engageKillSwitch();
    runtime->engageKillSwitch();
    world.scheduler.runUntilIdle();

    // The first chord gives a snapshot and the announcement, the second a snapshot only.
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"snapshot", "killSwitch=true", "snapshot"}));
    EXPECT_EQ(logCount("Runtime kill-switch engaged"), 1);
}

TEST_F(InputConfigRuntimeTest, EngagingTwiceThroughTheApplicationSucceedsAndAnnouncesOnce)
{
    auto runtime = makeRuntime();
    world.scheduler.runUntilIdle();
    heard = {};

    // Asking for the state already in force counts as success, so the repeated request returns
    // true as well.
    EXPECT_TRUE(runtime->setKillSwitchEngaged(true));
    EXPECT_TRUE(runtime->setKillSwitchEngaged(true));
    world.scheduler.runUntilIdle();
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"snapshot", "killSwitch=true", "snapshot"}));
    EXPECT_EQ(world.pauseFile(), std::nullopt); // engaging is persisted by the owner, not here
}

TEST_F(InputConfigRuntimeTest, ReleaseWritesTheFileFirstAndFailsWhenItCannot)
{
    world.writeFile(world.pauseURL(), "true");
    auto runtime = makeRuntime();
    world.scheduler.runUntilIdle();
    heard = {};

    world.fileManager->failWrites = true;
    // The write comes first and decides: when it fails, the switch stays engaged and neither
    // snapshot nor announcement goes out. Releasing first would leave a running agent whose file
    // still says "true", and the next start would pause again.
    EXPECT_FALSE(runtime->setKillSwitchEngaged(false));
    world.scheduler.runUntilIdle();
    EXPECT_TRUE(runtime->snapshot().read()->killSwitchEngaged);
    EXPECT_TRUE(heard.calls.empty());
    EXPECT_EQ(logs.records().back().level, platform::LogLevel::error);
    EXPECT_TRUE(logs.records().back().message.starts_with("Could not persist Resume: "));

    world.fileManager->failWrites = false;
    EXPECT_TRUE(runtime->setKillSwitchEngaged(false));
    EXPECT_EQ(world.pauseFile(), "false");
    // Checked before the scheduler runs: a successful release is in the snapshot when the call
    // returns, and the callbacks come later.
    EXPECT_FALSE(runtime->snapshot().read()->killSwitchEngaged);
    world.scheduler.runUntilIdle();
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"snapshot", "killSwitch=false"}));
}

TEST_F(InputConfigRuntimeTest, ReloadAndPushKeepTheKillSwitchAndTheFrontmostApplication)
{
    world.writeFile(world.pauseURL(), "true");
    // Activated before the runtime exists, so the name has to be picked up without
    // startObservingFrontmostApplication().
    world.workspace.activate({"com.apple.finder", "Finder", 10});
    auto store = std::make_shared<MemoryConfigStore>(VantrelConfig::defaults());
    auto runtime = makeRuntime(store);
    world.scheduler.runUntilIdle();
    EXPECT_EQ(runtime->snapshot().read()->frontmostBundleID, "com.apple.finder");

    runtime->applyConfig(windowsConfig());
    EXPECT_EQ(*runtime->snapshot().read(), EffectiveConfig::fromConfig(windowsConfig(), true, "com.apple.finder"));

    store->save(VantrelConfig::defaults());
    runtime->reload();
    EXPECT_EQ(*runtime->snapshot().read(),
              EffectiveConfig::fromConfig(VantrelConfig::defaults(), true, "com.apple.finder"));
    world.scheduler.runUntilIdle();
    // Four: the pause state, the initial load, the push and the reload. The switch was engaged
    // from the beginning, so it is not announced.
    EXPECT_EQ(std::count(heard.calls.begin(), heard.calls.end(), "snapshot"), 4);
    EXPECT_EQ(std::count(heard.calls.begin(), heard.calls.end(), "killSwitch=true"), 0);
}

// Each change makes the event tap grab its keys again: the same word twice
// publishes nothing, and a pushed or reloaded configuration keeps the word.
// Whoever told it hears back once the snapshot callback (which has the keys
// grabbed) has had the word, and the line that says it comes then: the
// first word, and every change.
TEST_F(InputConfigRuntimeTest, TheWindowAgentsAbsencePublishesOnlyChangesAndOutlivesReloadsAndPushes)
{
    auto store = std::make_shared<MemoryConfigStore>(windowsConfig());
    auto runtime = makeRuntime(store);
    world.scheduler.runUntilIdle();
    ASSERT_FALSE(runtime->snapshot().read()->windowAgentAway) << "taken to answer until the application says";
    heard = {};
    // Builds a completion that records how often the matching text had been logged when it ran.
    // "said 1" thus shows that the log line came before the completion, and that a repeated word
    // added no second one.
    const auto followed = [this](bool away) {
        return [this, away] {
            const std::string line(away ? InputConfigRuntime::windowAgentAwayText
                                        : InputConfigRuntime::windowAgentBackText);
            heard.calls.push_back("followed, said " + std::to_string(logCount(line)));
        };
    };

    // Returns false as the value was already so, and no snapshot follows, yet the first word is
    // logged and its completion runs.
    EXPECT_FALSE(runtime->setWindowAgentAway(false, followed(false)));
    world.scheduler.runUntilIdle();
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"followed, said 1"})) << "the first word is said";

    heard = {};
    EXPECT_TRUE(runtime->setWindowAgentAway(true, followed(true)));
    EXPECT_EQ(logCount(std::string(InputConfigRuntime::windowAgentAwayText)), 0) << "said once the keys follow";
    EXPECT_FALSE(runtime->setWindowAgentAway(true, followed(true)));
    world.scheduler.runUntilIdle();
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"snapshot", "followed, said 1", "followed, said 1"}));
    EXPECT_TRUE(heard.snapshots.back().windowAgentAway);

    runtime->applyConfig(VantrelConfig::recommendedWindowsMode());
    EXPECT_TRUE(runtime->snapshot().read()->windowAgentAway);
    store->save(windowsConfig());
    runtime->reload();
    EXPECT_TRUE(runtime->snapshot().read()->windowAgentAway);

    EXPECT_TRUE(runtime->setWindowAgentAway(false));
    world.scheduler.runUntilIdle();
    EXPECT_FALSE(heard.snapshots.back().windowAgentAway);
    // Two: the first word at the top of the test and this return.
    EXPECT_EQ(logCount(std::string(InputConfigRuntime::windowAgentBackText)), 2);
}

TEST_F(InputConfigRuntimeTest, FrontmostApplicationFollowsActivationsAndAnUnnamedOneClearsIt)
{
    auto runtime = makeRuntime();
    runtime->startObservingFrontmostApplication();
    world.scheduler.runUntilIdle();

    world.workspace.activate({"com.apple.Terminal", "Terminal", 20});
    world.scheduler.runUntilIdle();
    EXPECT_EQ(runtime->snapshot().read()->frontmostBundleID, "com.apple.Terminal");
    EXPECT_EQ(logCount("Frontmost app changed: com.apple.Terminal"), 1);

    world.workspace.activate({std::nullopt, "Helper", 21});
    world.scheduler.runUntilIdle();
    EXPECT_EQ(runtime->snapshot().read()->frontmostBundleID, std::nullopt);
    // An activation without an application counts as unnamed too. It is logged although the name
    // was empty already, so the count is 2: one for the helper, one for this.
    world.workspace.postActivationWithoutApplication();
    world.scheduler.runUntilIdle();
    EXPECT_EQ(logCount("Frontmost app changed: nil"), 2);
    EXPECT_FALSE(runtime->snapshot().read()->killSwitchEngaged);
}

TEST_F(InputConfigRuntimeTest, CallbacksInstalledAfterPublicationsAreBroughtUpToDate)
{
    // makeRuntime() is not used here, since it installs the callbacks before anything is
    // published.
    auto runtime = InputConfigRuntime::create(std::make_shared<MemoryConfigStore>(windowsConfig()), world.backends());
    world.scheduler.runUntilIdle(); // initial load published with nobody listening

    runtime->setOnSnapshotChanged([this](const EffectiveConfig& value) {
        heard.calls.push_back("snapshot");
        heard.snapshots.push_back(value);
    });
    runtime->setOnKillSwitchChanged(
        [this](bool engaged) { heard.calls.push_back(engaged ? "killSwitch=true" : "killSwitch=false"); });
    world.scheduler.runUntilIdle();

    // Late callbacks get one catch-up with the latest state, not a replay: one snapshot, where a
    // listener from the start hears two.
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"snapshot", "killSwitch=false"}));
    EXPECT_EQ(heard.snapshots.back(), EffectiveConfig::fromConfig(windowsConfig(), false, std::nullopt));
}

TEST_F(InputConfigRuntimeTest, RuntimeGoneBeforeItsQueuedWorkRunsDoesNothing)
{
    auto runtime = makeRuntime();
    runtime->startObservingFrontmostApplication();
    // Drops the only reference the test holds while the initial load is still queued. Queued work
    // and observers must neither keep the runtime alive nor touch it afterwards, so the activation
    // and the notice that follow reach nobody and no pause file is written.
    runtime.reset();
    world.workspace.activate({"com.apple.finder", "Finder", 10});
    VantrelDarwinNotification::postConfigDidChange(world.notify);
    world.scheduler.runUntilIdle();
    EXPECT_TRUE(heard.calls.empty());
    EXPECT_EQ(world.pauseFile(), std::nullopt);
}

} // namespace
} // namespace tervalin::input_agent
