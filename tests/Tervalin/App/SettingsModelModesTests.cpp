// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/App/ClipboardHistorySettings.h"

#include "VantrelCore/Config/ConfigCoding.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tervalin::app {
namespace {

using Call = platform::SimLaunchControl::Call;
using testing::AppWorld;
using vantrel::core::KeyboardHotKey;
using vantrel::core::KeyboardModifiers;
using vantrel::core::VantrelConfig;

// Tests what the settings model does when Windows mode or onboarding is switched: which settings
// change, which sound plays, what reaches the input agent and whether the engine starts. A stored
// configuration is written first, and each test makes the model after any further preparation of
// its own. Settings are checked right after a switch, while saved files, agent registrations and
// health probes are checked after the scheduler has advanced. The fake agents record what they
// receive, and the tests compare those records.
class WindowsModeTest : public ::testing::Test {
protected:
    // A user who finished onboarding and changed a few settings, with a
    // top-level key of a newer release, but never switched Windows mode on.
    void SetUp() override
    {
        VantrelConfig config;
        config.onboarding.completed = true;
        config.onboarding.version = 3;
        config.taskbar.enabled = false;
        config.snapping.gap = 12;
        config.keyboard.killSwitch = {40, KeyboardModifiers::control() | KeyboardModifiers::option()};
        config.unknownFields.emplace("futureFeature", vantrel::core::JSONObject{{"level", 3}});
        // The normalised form is both written and kept, so tests can take the parts that must
        // survive, such as onboarding and unknown fields, from the same value the file holds.
        stored = config.normalized();
        world.write(world.configURL, vantrel::core::encodeConfig(stored));
        world.agents.startBoth();
    }

    // Kept out of SetUp because some tests must first write another configuration or set defaults,
    // which the model would otherwise miss. The model is made here but not started.
    void makeModel()
    {
        model = world.makeModel();
        subscription = model->config.subscribe([this](const VantrelConfig&) { ++publications; });
    }

    // Counts registrations in the fake launch control's log. One pass over the two agents gives 2,
    // so a second pass would show as a higher number.
    int registrations() const
    {
        const auto calls = world.agents.launch.calls();
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [](const Call& call) { return call.operation == "register"; }));
    }

    AppWorld world;
    VantrelConfig stored;
    std::unique_ptr<VantrelSettingsModel> model;
    platform::Subscription subscription;
    int publications = 0;
};

TEST_F(WindowsModeTest, TheFirstSwitchOnAppliesTheRecommendedSettingsOnceAndLaterOnesOnlyTheFlag)
{
    makeModel();
    model->setWindowsMode(true);

    // The preset is the base and only onboarding and the unknown fields come from the user. The
    // stored gap of 12 and the disabled taskbar are therefore overwritten by this first switch.
    VantrelConfig expected = VantrelConfig::recommendedWindowsMode();
    expected.onboarding = stored.onboarding;
    expected.unknownFields = stored.unknownFields;
    EXPECT_EQ(model->config.get(), expected.normalized());
    EXPECT_TRUE(model->config.get().recommendedProfileApplied);

    // The user changes a setting, switches off and on again: the preset is
    // not applied a second time.
    model->setTrayTile(vantrel::core::TrayTileID::bluetooth, true);
    model->setWindowsMode(false);
    VantrelConfig afterOff = model->config.get();
    EXPECT_FALSE(afterOff.windowsMode);
    // Predicts the result from the switched-off state with the flag alone turned back. If the
    // preset were applied again, the settings compared below would no longer match the user's.
    afterOff.windowsMode = true;
    model->setWindowsMode(true);
    EXPECT_EQ(model->config.get(), afterOff) << "only the flag changes";

    world.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(vantrel::core::decodeConfig(world.read(world.configURL)), afterOff);
}

// The clipboard history keeps its switch and shortcut apart from the
// configuration; the preset's clipboard defaults must not stand in for them.
TEST_F(WindowsModeTest, TheClipboardHistorysOwnSettingsAreMirroredRightAfterThePreset)
{
    const HotKeyCombo own{11, HotKeyCombo::optionFlag | HotKeyCombo::commandFlag, "B"};
    world.defaults->set(std::string(clipboardHistoryEnabledKey), false);
    world.defaults->set(std::string(clipboardHistoryHotKeyKey),
                        platform::DefaultsValue::data(encodeHotKeyComboData(own)));
    makeModel();
    model->applyClipboardSettings(false, own); // as the launch does
    world.scheduler.advance(platform::seconds(1));
    // Drops what was sent for the earlier setup, so that the loop below judges only configurations
    // sent because of the switch.
    world.agents.input->appliedConfigs.clear();

    model->setWindowsMode(true);
    const vantrel::core::ClipboardConfig mirrored{false, {11, KeyboardModifiers::option() | KeyboardModifiers::command()}};
    // Checked before any time passes: the mirroring belongs to the switch itself and is not left
    // to a later turn.
    EXPECT_EQ(model->config.get().clipboard, mirrored);

    world.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(vantrel::core::decodeConfig(world.read(world.configURL)).clipboard, mirrored);
    // Without this check the loop would pass when nothing was sent at all. Every configuration
    // sent is examined, as a brief wrong one would already reach the agent.
    ASSERT_FALSE(world.agents.input->appliedConfigs.empty());
    for (const std::string& sent : world.agents.input->appliedConfigs)
        EXPECT_EQ(vantrel::core::decodeConfig(sent).clipboard, mirrored) << "the input agent never gets Command-V";
}

TEST_F(WindowsModeTest, SwitchingOnSoundsReadyAsTheNewSettingsSaySwitchingOffNever)
{
    makeModel();
    model->setWindowsMode(true);
    EXPECT_TRUE(world.sounds.played().empty()) << "the recommended settings keep sounds off";

    VantrelConfig withSounds = model->config.get();
    withSounds.appearance.sounds.enabled = true;
    model->updateConfig(withSounds);
    model->setWindowsMode(false);
    EXPECT_TRUE(world.sounds.played().empty());
    // This switch changes only the flag, so the sounds enabled above are still on and the ready
    // sound plays.
    model->setWindowsMode(true);
    EXPECT_EQ(world.sounds.played(), std::vector<std::string>{"Glass"});

    withSounds = model->config.get();
    withSounds.appearance.sounds.set = vantrel::core::VantrelSoundSet::minimal;
    model->updateConfig(withSounds);
    // Windows mode is already on here, yet the call plays the ready sound again, now from the
    // minimal set.
    model->setWindowsMode(true);
    EXPECT_EQ(world.sounds.played(), (std::vector<std::string>{"Glass", "Pop"}));
}

TEST_F(WindowsModeTest, SwitchingOnWhilePausedReleasesTheKillSwitchBeforeTheSettingsChange)
{
    makeModel();
    model->setRuntimePaused(true);
    // Notes at each published configuration whether the input agent had already received a kill
    // switch state. If the release came after the change, the first entry would be false.
    std::vector<bool> releasedWhenChanged;
    auto watch = model->config.subscribe(
        [&](const VantrelConfig&) { releasedWhenChanged.push_back(!world.agents.input->killSwitchStates.empty()); });

    model->setWindowsMode(true);
    ASSERT_FALSE(releasedWhenChanged.empty());
    EXPECT_TRUE(releasedWhenChanged.front());
    // The first state being false also shows that pausing had put no state of its own in the list.
    EXPECT_EQ(world.agents.input->killSwitchStates.front(), false);
}

TEST_F(WindowsModeTest, SwitchingOffChangesOnlyTheFlagAndLeavesTheAgentsRunning)
{
    makeModel();
    model->setWindowsMode(true);
    world.scheduler.advance(platform::seconds(1));
    world.agents.launch.clearCalls();
    const VantrelConfig before = model->config.get();
    const int probesBefore = world.agents.input->healthRequests;

    model->setWindowsMode(false);
    VantrelConfig expected = before;
    expected.windowsMode = false;
    EXPECT_EQ(model->config.get(), expected);

    // The two extra seconds make sure that a whole watch interval has passed, so at least one
    // further health probe must have run.
    world.scheduler.advance(VantrelSettingsModel::healthWatchInterval + platform::seconds(2));
    for (const Call& call : world.agents.launch.calls())
        EXPECT_TRUE(call.operation == "agentStatus") << "nothing is stopped, unregistered or started: "
                                                     << call.operation << " " << call.subject;
    EXPECT_GT(world.agents.input->healthRequests, probesBefore) << "the health watch goes on";
    EXPECT_TRUE(model->didStartEngine());
}

TEST_F(WindowsModeTest, TheEngineStartsOnceHoweverManyTriggersComeTogether)
{
    makeModel();
    // Making the model is not enough to start the engine.
    EXPECT_FALSE(model->didStartEngine());
    // Onboarding is completed in the stored file, so the start alone would
    // start the engine; the two switches come before its work has run.
    model->start();
    model->setOnboardingCompleted(true);
    model->setWindowsMode(true);
    model->setWindowsMode(false);
    model->setWindowsMode(true);
    model->setOnboardingCompleted(true);
    world.scheduler.advance(platform::seconds(3));

    EXPECT_TRUE(model->didStartEngine());
    EXPECT_EQ(registrations(), 2) << "one registration pass: each agent registered once";
    const int afterStart = world.agents.input->healthRequests;
    world.scheduler.advance(VantrelSettingsModel::healthWatchInterval);
    // One interval adds exactly one probe; a second watch started by another trigger would add
    // two.
    EXPECT_EQ(world.agents.input->healthRequests, afterStart + 1) << "one health watch, not several";
}

TEST_F(WindowsModeTest, CompletingOnboardingShowsTheDashboardAndStartsTheEngineResettingItDoesNeither)
{
    // Replaces the file from SetUp, whose onboarding is already complete. It must be written
    // before the model is made.
    VantrelConfig fresh;
    fresh.onboarding.version = 0;
    world.write(world.configURL, vantrel::core::encodeConfig(fresh.normalized()));
    makeModel();
    // Set to something other than the dashboard, so that both staying here and moving there can be
    // seen.
    model->selectedSection.set(SettingsSection::tray);

    model->setOnboardingCompleted(false);
    EXPECT_FALSE(model->config.get().onboarding.completed);
    EXPECT_EQ(model->config.get().onboarding.version, 1);
    EXPECT_EQ(model->selectedSection.get(), SettingsSection::tray);
    world.scheduler.advance(platform::seconds(1));
    EXPECT_FALSE(model->didStartEngine());
    EXPECT_EQ(registrations(), 0);

    model->setOnboardingCompleted(true);
    EXPECT_TRUE(model->config.get().onboarding.completed);
    EXPECT_EQ(model->selectedSection.get(), SettingsSection::dashboard);
    EXPECT_FALSE(model->config.get().windowsMode) << "completing onboarding is not switching Windows mode on";
    world.scheduler.advance(platform::seconds(1));
    // The engine starts although Windows mode is off, so completed onboarding is a sufficient
    // trigger by itself.
    EXPECT_TRUE(model->didStartEngine());
    EXPECT_EQ(registrations(), 2);
}

} // namespace
} // namespace tervalin::app
