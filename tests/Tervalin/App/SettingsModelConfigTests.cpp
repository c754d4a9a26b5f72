// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"
#include "Support/ConfigRecoveryRows.h"

#include "Tervalin/App/ConfigLoadRecovery.h"

#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Store/FileConfigStore.h"
#include "VantrelCore/Store/RuntimePauseStore.h"

#include <gtest/gtest.h>

#include <functional>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using testing::AppWorld;
using vantrel::core::TrayTileID;
using vantrel::core::VantrelConfig;
using vantrel::core::VantrelDarwinNotification;

// Exercises the life of the settings: loading and recovering them when the model is made, saving
// changes after a short wait, pushing them to the agents, and following the pause file. Stored
// files are prepared before the model is made, because what it loaded is checked straight
// afterwards. Changes then go through updateConfig, and the tests advance the scheduler to let
// saves and agent replies happen. Results are read from the model's published values, the files on
// disk, the posted notifications and the configurations the agents recorded.
VantrelConfig withWindowsMode()
{
    VantrelConfig config;
    config.windowsMode = true;
    return config;
}

// Normalizes before encoding, so a file seeded with this text can later be compared with it as a
// whole string to show it was not rewritten.
std::string fileOf(const VantrelConfig& config) { return vantrel::core::encodeConfig(config.normalized()); }

using testing::RecoveryRow;

// Runs once per recovery row. A row prepares the stored files and states the message, the Windows
// mode value and whether saving is allowed afterwards.
class ConfigRecovery : public ::testing::TestWithParam<RecoveryRow> {};

TEST_P(ConfigRecovery, UsesTheRightConfigurationSaysSoAndNeverTouchesTheStoredFile)
{
    const RecoveryRow& row = GetParam();
    AppWorld world;
    row.prepare(world);
    // Taken after the row has prepared the files and before the model loads them, so it is the
    // reference for both the copy and the untouched original.
    const std::string stored = world.read(world.configURL);

    auto model = world.makeModel();

    // Worked out after the load, because a message with "{copy}" goes with a damaged-file copy
    // that the load itself makes.
    const std::optional<std::string> expected = testing::expectedRecoveryText(row, world);
    // Only rows whose message mentions a copy have one to compare; for the others front() could be
    // called on an empty list.
    if (row.message && row.message->find("{copy}") != std::string::npos) {
        EXPECT_EQ(world.read(world.corruptCopies().front()), stored);
    }
    EXPECT_EQ(model->lastError.get(), expected);
    EXPECT_EQ(model->configNotice.get(), expected);
    EXPECT_EQ(model->config.get().windowsMode, row.windowsMode);
    EXPECT_EQ(model->configPersistenceAllowed(), row.persistenceAllowed);
    EXPECT_EQ(world.read(world.configURL), stored) << "the damaged or unreadable file stays as it was";
}

INSTANTIATE_TEST_SUITE_P(App, ConfigRecovery, ::testing::ValuesIn(testing::configRecoveryRows()),
                         [](const auto& row) { return testing::recoveryRowName(row.param); });

TEST(ConfigLoad, ADamagedFileLeftInPlaceIsCopiedAgainAtTheNextLaunch)
{
    AppWorld world;
    world.write(world.configURL, "{ not json");
    // Each returned model is destroyed at the end of its statement, so these two lines act as two
    // launches in a row. The second copy must not replace the first, or the count would stay at
    // one.
    world.makeModel();
    world.makeModel();
    EXPECT_EQ(world.corruptCopies().size(), 2u);
    EXPECT_EQ(world.read(world.configURL), "{ not json");
}

// One case for the tile conversion. The lists are compared in order, so the position of a replaced
// tile matters as well as its presence.
struct TileRow {
    std::vector<TrayTileID> stored;
    std::vector<TrayTileID> loaded;
};

class RetiredSoundTile : public ::testing::TestWithParam<TileRow> {};

TEST_P(RetiredSoundTile, BecomesTheScreenshotTileAtLoadOnly)
{
    VantrelConfig config;
    config.tray.quickToggles = GetParam().stored;
    EXPECT_EQ(normalizedAfterLoad(config).tray.quickToggles, GetParam().loaded);
}

// In the first row the converted sound tile would duplicate the screenshot tile already there, so
// one remains. In the second it takes the sound tile's place after darkMode. The third shows that
// a repeated focus tile is left alone when there is no sound tile to convert.
INSTANTIATE_TEST_SUITE_P(
    App, RetiredSoundTile,
    ::testing::Values(TileRow{{TrayTileID::sound, TrayTileID::screenshot, TrayTileID::focus},
                              {TrayTileID::screenshot, TrayTileID::focus}},
                      TileRow{{TrayTileID::darkMode, TrayTileID::sound}, {TrayTileID::darkMode, TrayTileID::screenshot}},
                      TileRow{{TrayTileID::focus, TrayTileID::focus}, {TrayTileID::focus, TrayTileID::focus}}));

class SettingsModelSaveTest : public ::testing::Test {
protected:
    // A readable default file is in place before the model loads, so these tests begin with no
    // recovery under way.
    void SetUp() override
    {
        world.write(world.configURL, fileOf(VantrelConfig()));
        model = world.makeModel();
    }

    // Starts from the model's current configuration and alters only the gap, so successive calls
    // keep earlier changes to other settings.
    VantrelConfig changed(int gap) const
    {
        VantrelConfig config = model->config.get();
        config.snapping.gap = gap;
        return config;
    }
    // Decodes the file on disk instead of asking the model, which shows a new gap before it is
    // saved.
    int savedGap() const { return vantrel::core::decodeConfig(world.read(world.configURL)).snapping.gap; }
    int notices() const { return world.notify.postCount(VantrelDarwinNotification::configDidChangeName); }

    AppWorld world;
    std::unique_ptr<VantrelSettingsModel> model;
};

TEST_F(SettingsModelSaveTest, ABurstOfUpdatesIsSavedOnceWithTheLastAndAnnouncedOnce)
{
    // A baseline, so that writes counted during setup do not affect the result.
    const int writesBefore = world.files->writes;
    model->updateConfig(changed(4));
    world.scheduler.advance(platform::seconds(0.05));
    model->updateConfig(changed(8));
    world.scheduler.advance(platform::seconds(0.05));
    model->updateConfig(changed(12));
    EXPECT_EQ(model->config.get().snapping.gap, 12) << "published at once";
    // The updates came at 0, 0.05 and 0.10 s, and the clock now reads 0.29 s. A wait that ran from
    // the first change would have saved at 0.20 s; each update must restart it, which puts the
    // save at 0.30 s.
    world.scheduler.advance(platform::seconds(0.19));
    EXPECT_EQ(world.files->writes, writesBefore) << "not before 0.2 s after the last change";

    world.scheduler.advance(platform::seconds(0.5));
    EXPECT_EQ(world.files->writes, writesBefore + 2) << "config.json and its last-good copy, once";
    EXPECT_EQ(savedGap(), 12);
    EXPECT_EQ(world.read(world.lastGoodURL()), world.read(world.configURL));
    EXPECT_EQ(notices(), 1);
}

// A view that answers one setting by writing another (the way the clipboard
// history copies its switch into the configuration) does so while it is told.
TEST_F(SettingsModelSaveTest, AChangeWrittenByAnObserverOfTheConfigurationIsKeptAndSaved)
{
    auto follower = model->config.subscribe([this](const VantrelConfig& next) {
        // The Windows mode check ends the recursion: the nested update publishes gap 4 again, now
        // with the mode on, and this callback then does nothing.
        if (next.snapping.gap == 4 && !next.windowsMode) {
            // Reads the model and not the argument, so the new gap must already be stored when
            // observers are told; otherwise the nested write would bring the old gap back.
            VantrelConfig also = model->config.get();
            also.windowsMode = true;
            model->updateConfig(also);
        }
    });
    model->updateConfig(changed(4));
    // The nested update finishes inside the outer one. Both values survive only if the outer call
    // does not store its own configuration again after telling observers.
    EXPECT_EQ(model->config.get().snapping.gap, 4);
    EXPECT_TRUE(model->config.get().windowsMode) << "the observer's write was not overwritten";
    world.scheduler.advance(platform::seconds(0.5));
    const VantrelConfig saved = vantrel::core::decodeConfig(world.read(world.configURL));
    EXPECT_EQ(saved.snapping.gap, 4);
    EXPECT_TRUE(saved.windowsMode);
}

// Installed when the model is made: the runtime starts the model only a
// second after the settings window is asked for, and a quit inside that
// second must not lose the change.
TEST_F(SettingsModelSaveTest, TerminationFlushesAPendingSaveEvenBeforeTheModelStarts)
{
    model->updateConfig(changed(20));
    // The clock has not moved since the change, so the save is still waiting. The file is checked
    // right after the post, which means the flush must finish before post returns.
    world.center.post(applicationWillTerminateNotification);
    EXPECT_EQ(savedGap(), 20);
    EXPECT_EQ(notices(), 1);
    world.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(notices(), 1) << "the armed save was dropped, not run again";
}

TEST_F(SettingsModelSaveTest, AFailedSaveKeepsTheChangeForTheTerminationFlush)
{
    world.files->failWrites = true;
    model->updateConfig(changed(16));
    // Past the 0.2 s wait, so the save has been tried and has failed.
    world.scheduler.advance(platform::seconds(0.3));
    ASSERT_TRUE(model->lastError.get().has_value());
    EXPECT_NE(model->lastError.get()->find("No space left on device"), std::string::npos) << *model->lastError.get();
    // The change is announced only after a successful write, so listeners are not sent to a file
    // that still holds the old settings.
    EXPECT_EQ(notices(), 0);

    world.files->failWrites = false;
    // No new update is made here: the failed save must have left the change pending for this flush
    // to find.
    world.center.post(applicationWillTerminateNotification);
    EXPECT_EQ(savedGap(), 16);
}

// While the stored file could not be read nothing is saved for the whole
// run; the user keeps seeing why, and that changes are not kept, even after
// the updates the application itself makes at launch.
TEST(UnreadableSettings, TheNoticeStaysWhileChangesCannotBeSaved)
{
    AppWorld world;
    world.write(world.configURL, fileOf(withWindowsMode()));
    // The content is valid and only reading it fails. That makes this case different from a
    // damaged file, and no corrupt copy is expected at the end.
    world.files->unreadable.insert(world.configURL);
    auto model = world.makeModel();
    const std::string notice(configUnavailableText);
    ASSERT_EQ(model->lastError.get(), notice);
    ASSERT_EQ(model->configNotice.get(), notice);

    VantrelConfig changed = model->config.get();
    changed.snapping.gap = 30;
    model->updateConfig(changed);
    // The timed save, the termination flush and the dismissal are each given a chance to write the
    // file or remove the notice.
    world.scheduler.advance(platform::seconds(1));
    world.center.post(applicationWillTerminateNotification);
    model->dismissConfigNotice();

    EXPECT_EQ(model->configNotice.get(), notice + " Changes made now cannot be saved.");
    EXPECT_EQ(model->config.get().snapping.gap, 30);
    // The flush reports failure while the change stays in the published configuration, so the
    // user's edit still applies to this run.
    EXPECT_FALSE(model->flushPendingSave());
    EXPECT_EQ(world.read(world.configURL), fileOf(withWindowsMode()));
    EXPECT_TRUE(world.corruptCopies().empty());
}

TEST(SettingsModelPush, ChangesReachTheAgentsOnlyOnceTheEngineRuns)
{
    AppWorld world;
    world.agents.startBoth();
    auto model = world.makeModel();
    model->start();
    ASSERT_FALSE(model->didStartEngine()) << "neither onboarding completed nor Windows mode on";
    world.scheduler.advance(platform::seconds(0.1));
    // Agents an earlier run left running hear at start that Windows mode is
    // off here; nothing more until the engine runs.
    ASSERT_EQ(world.agents.input->appliedConfigs.size(), 1u);
    ASSERT_EQ(world.agents.window->appliedConfigs.size(), 1u);

    VantrelConfig changed = model->config.get();
    changed.snapping.gap = 6;
    model->updateConfig(changed);
    // Long enough for the save, which is announced as usual. The agents' counts stay at one
    // because the push, unlike the save, depends on the engine running.
    world.scheduler.advance(platform::seconds(0.5));
    EXPECT_EQ(world.notify.postCount(VantrelDarwinNotification::configDidChangeName), 1);
    EXPECT_EQ(world.agents.input->appliedConfigs.size(), 1u);
    EXPECT_EQ(world.agents.window->appliedConfigs.size(), 1u);
    EXPECT_TRUE(world.agents.launch.calls().empty()) << "no agent is registered or started";

    // Sends the current configuration, including the gap of 6 that was held back, so each agent's
    // count goes from one to two without another update.
    model->startEngineIfNeeded();
    world.scheduler.advance(platform::seconds(0.1));
    ASSERT_EQ(world.agents.input->appliedConfigs.size(), 2u) << "the engine start sends the configuration as it is";
    ASSERT_EQ(world.agents.window->appliedConfigs.size(), 2u);

    changed.snapping.gap = 10;
    model->updateConfig(changed);
    world.scheduler.advance(platform::seconds(0.5));
    ASSERT_EQ(world.agents.input->appliedConfigs.size(), 3u);
    ASSERT_EQ(world.agents.window->appliedConfigs.size(), 3u);
    EXPECT_EQ(vantrel::core::decodeConfig(world.agents.input->appliedConfigs.back()).snapping.gap, 10);
    // Both agents must receive the same encoded text, not merely settings that agree on the gap.
    EXPECT_EQ(world.agents.window->appliedConfigs.back(), world.agents.input->appliedConfigs.back());
}

// The settings the window agent took are published when its yes comes, and
// a NO publishes nothing: what asks the agent for something the settings
// decide asks again then.
TEST(SettingsModelPush, TheSettingsTheWindowAgentTookArePublishedWhenItSaysYes)
{
    AppWorld world;
    world.agents.startBoth();
    // Delays the window agent's answer so that the time between sending and acceptance can be
    // observed: nothing is published at 0.05 s, and the settings are at 0.10 s.
    world.agents.window->replyDelay = platform::seconds(0.1);
    auto model = world.makeModel();
    model->startEngineIfNeeded();
    world.scheduler.advance(platform::seconds(0.05));
    EXPECT_EQ(model->windowAgentConfig.get(), std::nullopt) << "not before its answer";
    world.scheduler.advance(platform::seconds(0.05));
    EXPECT_EQ(model->windowAgentConfig.get(), model->config.get());

    VantrelConfig changed = model->config.get();
    changed.snapping.gap = 10;
    model->updateConfig(changed);
    // Advances by exactly the save delay, so the changed settings have just been sent and the 0.1
    // s reply is still due.
    world.scheduler.advance(VantrelSettingsModel::saveDelay);
    EXPECT_NE(model->windowAgentConfig.get(), model->config.get()) << "sent, not yet answered";
    world.scheduler.advance(platform::seconds(0.1));
    EXPECT_EQ(model->windowAgentConfig.get(), model->config.get());

    world.agents.window->refusesConfigs = true;
    changed.snapping.gap = 12;
    model->updateConfig(changed);
    // Covers the save delay and the reply, so the refusal has arrived. The model now holds gap 12,
    // while the published agent settings keep the last accepted gap, 10.
    world.scheduler.advance(platform::seconds(0.5));
    ASSERT_TRUE(model->windowAgentConfig.get().has_value());
    EXPECT_EQ(model->windowAgentConfig.get()->snapping.gap, 10);
}

TEST(SettingsModelPause, APauseFileThatIsNoBooleanPausesAndEveryReloadHidesTheFeaturesAgain)
{
    AppWorld world;
    // Valid JSON, but a string where a boolean is expected. The model treats such content as
    // paused instead of falling back to running.
    world.write(world.stateFolder() / "runtime-pause.json", "\"yes\"");
    int hidden = 0;
    FeatureHooks hooks;
    // The three hooks share one counter, so a full round of hiding adds 3.
    hooks.hideTaskbarPreview = [&] { ++hidden; };
    hooks.dismissLauncher = [&] { ++hidden; };
    hooks.hideClipboardPanel = [&] { ++hidden; };
    auto model = world.makeModel(hooks);
    EXPECT_TRUE(model->runtimePaused.get());
    EXPECT_FALSE(model->isWindowsModeActive());

    model->start();
    // Posted after start(), and the total of 3 afterwards means that starting and this reload
    // together hide the features just once.
    world.notify.post(vantrel::core::RuntimePauseStore::notificationName);
    world.scheduler.runUntilIdle();
    EXPECT_EQ(hidden, 3);
    EXPECT_EQ(world.agents.input->healthRequests, 1) << "the input agent is asked for its state";

    // The file is changed before the notification goes out, because the reload it triggers has to
    // find the new value.
    world.write(world.stateFolder() / "runtime-pause.json", "false");
    world.notify.post(vantrel::core::RuntimePauseStore::notificationName);
    world.scheduler.advance(platform::seconds(2));
    EXPECT_FALSE(model->runtimePaused.get());
    EXPECT_EQ(hidden, 3) << "nothing is shown again when the pause ends";
}

} // namespace
} // namespace tervalin::app
