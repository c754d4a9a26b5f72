// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemUnderWayScheduler.h"
#include "ShellWorld.h"

#include "VantrelCore/Store/FileConfigStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace tervalin::app {
namespace {

using vantrel::core::VantrelSoundSet;

// Runs the desktop icons controller and the settings model against a simulated shell, where each
// change can be read back from the simulated settings, the recorded calls or the stored defaults.
// A test usually arranges the stored state, calls a switch, lets the scheduler run until idle so
// that queued work is done, and then checks the result. The controller and the model are built at
// first use, so whatever a test arranges earlier is already there when they start. Dropping the
// controller and asking for it again stands for a new launch over the same defaults.
class DesktopSwitchesTest : public ::testing::Test {
protected:
    // After controller.reset() the next call builds a new controller over the same world. The
    // constructor takes two stores and gets the same one twice, which is why the tests find the
    // user's original value beside the feature's own keys.
    DesktopIconsController& icons()
    {
        if (!controller) {
            controller = std::make_unique<DesktopIconsController>(world.systemSettings, *world.app.defaults,
                                                                  *world.app.defaults, world.app.scheduler,
                                                                  world.togglePanel, [this] { ++reminimized; });
        }
        return *controller;
    }
    // The model's configuration store works on the world's config path and file manager. The model
    // is kept until the fixture goes, so settings made through it add up within a test.
    VantrelSettingsModel& model()
    {
        if (!settingsModel) {
            auto store = std::make_shared<vantrel::core::FileConfigStore>(world.app.configURL, world.app.files);
            settingsModel = std::make_unique<VantrelSettingsModel>(store, world.backends());
        }
        return *settingsModel;
    }

    // Declared before the controller and the model, and so destroyed after them, since both are
    // built from its parts.
    testing::ShellWorld world;
    std::unique_ptr<DesktopIconsController> controller;
    std::unique_ptr<VantrelSettingsModel> settingsModel;
    // Counts the runs of the callback given to the controller that icons() builds.
    int reminimized = 0;
};

TEST_F(DesktopSwitchesTest, SwitchingDesktopIconHidingOnHidesThemAndTheToggleShowsThemAgain)
{
    icons().setUp();
    EXPECT_FALSE(world.togglePanel.shown);

    icons().setEnabled(true);
    world.app.scheduler.runUntilIdle();
    EXPECT_TRUE(world.systemSettings.values().desktopIconsHidden);
    EXPECT_TRUE(world.togglePanel.shown);
    EXPECT_TRUE(icons().toggleModel().hidden.get()) << "the toggle offers \"Show desktop icons\"";

    // The tap shows the icons but leaves the feature on, which sets up the next step: feature on,
    // icons visible.
    icons().toggleModel().onTap();
    world.app.scheduler.runUntilIdle();
    EXPECT_FALSE(world.systemSettings.values().desktopIconsHidden);
    EXPECT_FALSE(icons().toggleModel().hidden.get());

    world.systemSettings.clearCalls();
    // Enabling a feature that is already on must not hide the icons the toggle has just shown.
    icons().setEnabled(true);
    world.app.scheduler.runUntilIdle();
    EXPECT_TRUE(world.systemSettings.calls().empty()) << "already on: nothing happens";

    icons().setEnabled(false);
    world.app.scheduler.runUntilIdle();
    EXPECT_FALSE(world.systemSettings.values().desktopIconsHidden);
    EXPECT_FALSE(world.togglePanel.shown);
}

TEST_F(DesktopSwitchesTest, ALaunchWithTheFeatureOnAndNoStoredStateHidesTheIcons)
{
    // Only the enabled key is stored. The absent hidden key has to count as hidden, and the launch
    // stores that choice as well.
    world.app.defaults->set(std::string(DesktopIconsController::enabledKey), true);
    icons().setUp();
    world.app.scheduler.runUntilIdle();
    EXPECT_EQ(world.app.defaults->boolValue(DesktopIconsController::hiddenKey), true);
    EXPECT_TRUE(world.systemSettings.values().desktopIconsHidden);
    EXPECT_TRUE(world.togglePanel.shown);
}

// Switching the feature off gives back what the user had before it, after
// whatever the toggle did meanwhile.
TEST_F(DesktopSwitchesTest, SwitchingOffGivesBackTheUsersOwnIcons)
{
    // In both passes the toggle leaves the icons shown before the feature goes off, so only the
    // value kept from before can tell the passes apart. With true the icons go from hidden to
    // shown and must end hidden again.
    for (const bool userHidThem : {true, false}) {
        SCOPED_TRACE(userHidThem ? "the user had them hidden" : "the user had them shown");
        platform::SimSystemSettings::Values values;
        values.desktopIconsHidden = userHidThem;
        world.systemSettings.setValues(values);
        icons().setUp();
        icons().setEnabled(true);
        icons().toggleModel().onTap();
        world.app.scheduler.runUntilIdle();
        ASSERT_FALSE(world.systemSettings.values().desktopIconsHidden) << "shown by the toggle";

        icons().setEnabled(false);
        world.app.scheduler.runUntilIdle();
        EXPECT_EQ(world.systemSettings.values().desktopIconsHidden, userHidThem);
        EXPECT_FALSE(world.app.defaults->value(DesktopIconsController::originalKey).has_value());
        // The next pass then builds its own controller. The defaults carry over, so the check
        // above that the original value is gone also means this pass leaves none behind for the
        // next.
        controller.reset();
    }
}

// The user's value is forgotten only once the desktop reads back as theirs:
// a refused change keeps it, and the next launch gives it back.
TEST_F(DesktopSwitchesTest, AGiveBackTheDesktopRefusedHappensAtTheNextLaunch)
{
    platform::SimSystemSettings::Values values;
    values.desktopIconsHidden = true;
    world.systemSettings.setValues(values);
    icons().setUp();
    icons().setEnabled(true);
    // The user had the icons hidden and the tap shows them, so giving back needs a real change of
    // the desktop, one the lock below can refuse.
    icons().toggleModel().onTap();
    world.app.scheduler.runUntilIdle();
    world.systemSettings.setLocked(platform::SystemSetting::desktopIconsHidden, true);
    icons().setEnabled(false);
    world.app.scheduler.runUntilIdle();
    EXPECT_FALSE(world.systemSettings.values().desktopIconsHidden);
    EXPECT_EQ(world.app.defaults->boolValue(DesktopIconsController::originalKey), true) << "kept";

    // The next launch finds the feature switched off, so the kept original value is what tells it
    // that something is still owed to the user.
    controller.reset();
    world.systemSettings.setLocked(platform::SystemSetting::desktopIconsHidden, false);
    icons().setUp();
    world.app.scheduler.runUntilIdle();
    EXPECT_TRUE(world.systemSettings.values().desktopIconsHidden);
    EXPECT_FALSE(world.app.defaults->value(DesktopIconsController::originalKey).has_value());
}

// The queue's work reads the controller's members: a change under way as
// the controller goes finishes before any of them goes, the desktop it found
// undrawn drawn, and nothing of the gone controller's asked for afterwards.
TEST_F(DesktopSwitchesTest, AChangeUnderWayAsTheControllerGoesFinishesWithTheControllerWhole)
{
    platform::SimSystemSettings::Values values;
    // An undrawn desktop gives the held change more to do than hiding icons: it must also get the
    // desktop drawn, after which the callback would normally run.
    values.desktopDrawn = false;
    world.systemSettings.setValues(values);
    testing::ItemUnderWayScheduler scheduler(world.app.scheduler);
    // Held as the application holds it: work that owns what it uses.
    auto reminimizing = std::make_shared<int>(0);
    // Built here and not by icons(), because the controller needs the wrapping scheduler. The
    // icons() calls below find it set and return it.
    controller = std::make_unique<DesktopIconsController>(world.systemSettings, *world.app.defaults,
                                                          *world.app.defaults, scheduler, world.togglePanel,
                                                          [reminimizing] { ++*reminimizing; });
    icons().setUp();
    // Armed after setUp, so that the item held is the one setEnabled hands in.
    scheduler.last().holdNextItem();
    icons().setEnabled(true);
    ASSERT_TRUE(scheduler.last().holdsItem());

    // The queue ends with the controller and runs the held item at that moment. Running the
    // scheduler afterwards gives anything the item passed on its chance, so a count of zero shows
    // that the callback was not left waiting.
    controller.reset();
    world.app.scheduler.runUntilIdle();
    EXPECT_TRUE(world.systemSettings.values().desktopIconsHidden);
    EXPECT_TRUE(world.systemSettings.values().desktopDrawn);
    EXPECT_EQ(*reminimizing, 0) << "the file manager's windows were minimised for a controller that went";
}

// An earlier version hid the icons and kept nothing of the user's: the
// desktop's hidden icons are its change, and switching off shows them.
TEST_F(DesktopSwitchesTest, IconsAnEarlierVersionHidAreShownWhenSwitchedOff)
{
    // Both keys are stored but no original value. Hidden icons found in this state must not be
    // taken for the user's own choice, unlike icons that were hidden before the feature was first
    // enabled.
    world.app.defaults->set(std::string(DesktopIconsController::enabledKey), true);
    world.app.defaults->set(std::string(DesktopIconsController::hiddenKey), true);
    platform::SimSystemSettings::Values values;
    values.desktopIconsHidden = true;
    world.systemSettings.setValues(values);
    icons().setUp();
    world.app.scheduler.runUntilIdle();

    icons().setEnabled(false);
    world.app.scheduler.runUntilIdle();
    EXPECT_FALSE(world.systemSettings.values().desktopIconsHidden);
}

TEST_F(DesktopSwitchesTest, ADesktopTheFileManagerNoLongerDrawsIsDrawnAgainAndItsWindowsMinimisedAgain)
{
    platform::SimSystemSettings::Values values;
    values.desktopDrawn = false;
    world.systemSettings.setValues(values);
    icons().setEnabled(true);
    world.app.scheduler.runUntilIdle();
    EXPECT_TRUE(world.systemSettings.values().desktopDrawn);
    // One redraw brings exactly one run of the callback.
    EXPECT_EQ(reminimized, 1);
}

// One row of the table: the sound asked for, the set chosen in the configuration and the name that
// must be played.
struct SoundCase {
    FeedbackSound sound;
    VantrelSoundSet set;
    const char* name;
};

// Each row gets a fresh fixture, so the list of played sounds starts empty.
class FeedbackSoundTest : public DesktopSwitchesTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(FeedbackSoundTest, PlaysTheSetsSoundWhileSoundsAndWindowsModeAreOn)
{
    vantrel::core::VantrelConfig config = model().config.get();
    config.appearance.sounds = {true, GetParam().set};
    config.windowsMode = true;
    model().updateConfig(config);
    // The runtime stays paused for the rest of the test, so the silence checked below must come
    // from the two gates and not from the pause.
    model().setRuntimePaused(true);
    model().playFeedbackSound(GetParam().sound);
    EXPECT_EQ(world.sounds.played(), (std::vector<std::string>{GetParam().name})) << "a paused runtime still sounds";

    // Each gate is closed while the other is open: first windowsMode off with sounds on, then the
    // reverse. The count must stay at one through both.
    config.windowsMode = false;
    model().updateConfig(config);
    model().playFeedbackSound(GetParam().sound);
    config.windowsMode = true;
    config.appearance.sounds.enabled = false;
    model().updateConfig(config);
    model().playFeedbackSound(GetParam().sound);
    EXPECT_EQ(world.sounds.played().size(), 1u) << "silent with either gate closed";
    // Sounds are still disabled here, yet with both flags false the call plays, taking the count
    // from one to two.
    model().playFeedbackSound(GetParam().sound, false, false);
    EXPECT_EQ(world.sounds.played().size(), 2u);
}

// Four sounds in two sets make eight rows. The sets differ in ready, open and success choices only
// where listed; failure is "Basso" in both.
INSTANTIATE_TEST_SUITE_P(
    Table, FeedbackSoundTest,
    ::testing::Values(SoundCase{FeedbackSound::ready, VantrelSoundSet::windowsSoft, "Glass"},
                      SoundCase{FeedbackSound::open, VantrelSoundSet::windowsSoft, "Pop"},
                      SoundCase{FeedbackSound::success, VantrelSoundSet::windowsSoft, "Tink"},
                      SoundCase{FeedbackSound::failure, VantrelSoundSet::windowsSoft, "Basso"},
                      SoundCase{FeedbackSound::ready, VantrelSoundSet::minimal, "Pop"},
                      SoundCase{FeedbackSound::open, VantrelSoundSet::minimal, "Tink"},
                      SoundCase{FeedbackSound::success, VantrelSoundSet::minimal, "Tink"},
                      SoundCase{FeedbackSound::failure, VantrelSoundSet::minimal, "Basso"}));

TEST_F(DesktopSwitchesTest, TwoDarkModeTogglesEndInTheStartingAppearance)
{
    model().toggleDarkMode();
    // The first change is carried out before the second toggle, so the second starts from a
    // desktop that is really dark.
    world.app.scheduler.runUntilIdle();
    EXPECT_TRUE(world.systemSettings.values().darkAppearance);
    model().toggleDarkMode();
    world.app.scheduler.runUntilIdle();
    EXPECT_FALSE(world.systemSettings.values().darkAppearance);
    EXPECT_FALSE(model().lastError.get().has_value());
}

TEST_F(DesktopSwitchesTest, AFileManagerSwitchThatFailsSaysWhyAndDoesNotRestartIt)
{
    model().setFinderShowsHiddenFiles(true);
    world.app.scheduler.runUntilIdle();
    // The exact list fixes the order too: the setting is written first and the file manager
    // restarted after it, once.
    EXPECT_EQ(world.systemSettings.calls(),
              (std::vector<std::string>{"set fileManagerShowsHiddenFiles true", "restart fileManager"}));

    world.systemSettings.clearCalls();
    world.systemSettings.setAvailable(platform::SystemSetting::fileManagerShowsAllExtensions, false);
    model().setFinderShowsAllExtensions(true);
    world.app.scheduler.runUntilIdle();
    // Only the restart is ruled out, so the failed attempt may leave other calls, such as reads,
    // without breaking the test.
    for (const std::string& call : world.systemSettings.calls())
        EXPECT_NE(call, "restart fileManager");
    ASSERT_TRUE(model().lastError.get().has_value());
    EXPECT_NE(model().lastError.get()->find("not available on this desktop"), std::string::npos);
}

TEST_F(DesktopSwitchesTest, TheFileManagerSwitchesKeepTheirChoiceInTheConfigurationAndEndAsTheSwitchDoes)
{
    // Nothing runs between these switches. The configuration must show each choice at once, while
    // the desktop catches up later and must end at the last value, false, and not at the earlier
    // true.
    model().setShowHiddenFiles(true);
    model().setShowHiddenFiles(false);
    model().setShowAllFileExtensions(true);
    EXPECT_TRUE(model().config.get().finder.showExtensions);
    EXPECT_FALSE(model().config.get().finder.showHidden);
    world.app.scheduler.runUntilIdle();
    EXPECT_FALSE(world.systemSettings.values().fileManagerShowsHiddenFiles);
    model().setShowHiddenFiles(true);
    world.app.scheduler.runUntilIdle();
    EXPECT_TRUE(world.systemSettings.values().fileManagerShowsHiddenFiles);
    EXPECT_TRUE(model().config.get().finder.showHidden);
}

// The application ends with changes of the desktop's settings still
// waiting: once the model's work has stopped, none of them reaches the
// settings service, which goes with the rest of the program while the model
// lives on.
TEST_F(DesktopSwitchesTest, ChangesWaitingWhenTheModelStopsItsWorkNeverReachTheDesktop)
{
    // Three changes are queued and the scheduler is not run, so all of them are still waiting when
    // the work stops.
    model().setShowHiddenFiles(true);
    model().setShowAllFileExtensions(true);
    model().toggleDarkMode();
    EXPECT_TRUE(model().stopWork(platform::seconds(2)));
    // Any change that survived the stop would be carried out here and show up in the calls.
    world.app.scheduler.runUntilIdle();
    EXPECT_TRUE(world.systemSettings.calls().empty()) << ::testing::PrintToString(world.systemSettings.calls());

    model().setShowHiddenFiles(false);
    model().toggleDarkMode();
    world.app.scheduler.runUntilIdle();
    EXPECT_TRUE(world.systemSettings.calls().empty()) << "later changes are dropped too";
}

TEST_F(DesktopSwitchesTest, AFileManagerRestartWithoutMinimisedWindowsSendsTheWindowAgentNothing)
{
    model().restartFinderAndReminimize({"org.gnome.Nautilus", {}});
    world.app.scheduler.runUntilIdle();
    // One second is well past the delay measured below, so a request that was merely late would
    // have arrived by now.
    world.app.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(world.systemSettings.calls(), (std::vector<std::string>{"restart fileManager"}));
    EXPECT_TRUE(world.app.agents.window->reminimizeRequests.empty());

    model().restartFinderAndReminimize({"org.gnome.Nautilus", {"Documents"}});
    world.app.scheduler.runUntilIdle();
    // The two steps bracket the delay: no request after 0.29 seconds, exactly one after 0.31. The
    // request waits so that it comes after the restart and not along with it.
    world.app.scheduler.advance(platform::seconds(0.29));
    EXPECT_TRUE(world.app.agents.window->reminimizeRequests.empty());
    world.app.scheduler.advance(platform::seconds(0.02));
    ASSERT_EQ(world.app.agents.window->reminimizeRequests.size(), 1u);
    EXPECT_NE(world.app.agents.window->reminimizeRequests[0].find("Documents"), std::string::npos);
}

} // namespace
} // namespace tervalin::app
