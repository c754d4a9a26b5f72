#include "ShellWorld.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using platform::seconds;
using testing::ShellWorld;

class VantrelAppTest : public ::testing::Test {
protected:
    ShellWorld world;
};

TEST_F(VantrelAppTest, TheLaunchSequenceRunsOnceInItsOrderAndStartsTheRuntimeASecondAfterTheSettingsWindow)
{
    VantrelApp& app = world.makeShell();
    app.scheduleLaunch();
    EXPECT_FALSE(app.didCompleteLaunch()) << "it waits for the event loop";
    EXPECT_EQ(world.runtime, nullptr);

    world.app.scheduler.runUntilIdle();
    ASSERT_TRUE(app.didCompleteLaunch());
    app.applicationDidFinishLaunching();

    // The main menu, then the tray item, its clock and the screenshot item.
    ASSERT_EQ(world.presence.mainMenu().size(), 2u);
    EXPECT_EQ(world.presence.mainMenu()[0].items[0].title, "Settings");
    ASSERT_EQ(world.statusBar.items().size(), 3u);
    EXPECT_EQ(world.item(0).toolTip(), "Tervalin Tray");
    EXPECT_TRUE(world.item(1).title().has_value()) << "the clock";
    EXPECT_EQ(world.item(2).image()->symbolName, "camera.viewfinder");
    EXPECT_TRUE(world.updater.isStarted());
    EXPECT_FALSE(world.togglePanel.shown) << "desktop-icon hiding is off by default";
    EXPECT_FALSE(app.menuBarHiding().isInstalled());

    EXPECT_EQ(world.settingsWindow.presented, 1) << "shown once, however often launching is announced";
    EXPECT_FALSE(world.runtime->didStart());
    world.app.scheduler.advance(seconds(1.01));
    EXPECT_TRUE(world.runtime->didStart());
}

TEST_F(VantrelAppTest, ReopeningShowsTheSettingsWindowAndClosingTheLastWindowNeverQuits)
{
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    world.settingsWindow.exists = false;
    EXPECT_TRUE(app.applicationShouldHandleReopen());
    EXPECT_EQ(world.settingsWindow.presented, 2);
    EXPECT_FALSE(VantrelApp::applicationShouldTerminateAfterLastWindowClosed());
}

TEST_F(VantrelAppTest, ThePausedRuntimeAndABlankTaskbarClickCloseTheTrayPopover)
{
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    world.item(0).click();
    ASSERT_TRUE(world.popover.shown);

    world.runtime->model().setRuntimePaused(true);
    world.app.scheduler.runUntilIdle();
    EXPECT_FALSE(world.popover.shown);
    world.runtime->model().setRuntimePaused(false);
    world.app.scheduler.runUntilIdle();
    EXPECT_FALSE(world.popover.shown) << "resuming does not reopen it";

    world.item(0).click();
    ASSERT_TRUE(world.popover.shown);
    world.app.center.post(taskbarBlankClickedNotification);
    world.app.scheduler.runUntilIdle();
    EXPECT_FALSE(world.popover.shown);
}

struct TerminationCase {
    bool onboardingCompleted;
    bool windowsMode;
    bool dockGivenBack;
};

class TerminationTest : public VantrelAppTest, public ::testing::WithParamInterface<TerminationCase> {};

TEST_P(TerminationTest, QuittingGivesTheDockBackOnlyWhenTheApplicationMayHaveChangedIt)
{
    vantrel::core::VantrelConfig config;
    config.onboarding.completed = GetParam().onboardingCompleted;
    config.windowsMode = GetParam().windowsMode;
    world.writeConfig(config);
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    app.dock()->setHidden(true, true);
    world.app.scheduler.runUntilIdle();
    ASSERT_TRUE(world.systemSettings.values().dockAutohides);

    // A change made just before quitting still reaches the disk.
    vantrel::core::VantrelConfig changed = world.runtime->model().config.get();
    changed.snapping.gap = 17;
    world.runtime->model().updateConfig(changed);
    app.applicationWillTerminate();
    EXPECT_NE(world.app.read(world.app.configURL).find("\"gap\" : 17"), std::string::npos);
    EXPECT_EQ(!world.systemSettings.values().dockAutohides, GetParam().dockGivenBack);
}

INSTANTIATE_TEST_SUITE_P(Conditions, TerminationTest,
                         ::testing::Values(TerminationCase{false, false, false}, TerminationCase{true, false, true},
                                           TerminationCase{false, true, true}));

TEST_F(VantrelAppTest, TheUpdaterTakesBothAgentsDownBeforeARelaunchAndChecksOnlyWhenAsked)
{
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    world.app.defaults->set(std::string(agentFingerprintKey), "old build");

    world.shell->statusItems().mainMenus()[0].items[2].action();
    EXPECT_EQ(world.updater.checkCount(), 1);
    EXPECT_EQ(world.settingsWindow.presented, 1) << "the application shows no window of its own for it";

    ASSERT_TRUE(world.updater.relaunchIntoNewVersion());
    world.app.scheduler.runUntilIdle();
    EXPECT_FALSE(world.app.defaults->value(agentFingerprintKey).has_value());
    EXPECT_FALSE(world.app.agents.launch.isJobLoaded(inputAgentEntry.label));
    EXPECT_FALSE(world.app.agents.launch.isJobLoaded(windowAgentEntry.label));
}

TEST_F(VantrelAppTest, MenuBarHidingFollowsItsDefaultsKeyAtLaunchAndTucksTheItemsAway)
{
    world.app.defaults->set(std::string(MenuBarHidingController::enabledKey), true);
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    world.app.scheduler.runUntilIdle();
    ASSERT_TRUE(app.menuBarHiding().isInstalled());
    EXPECT_FALSE(world.item(0).isVisible()) << "behind the divider";

    world.screens.pointer = {1500, 10};
    world.app.scheduler.advance(seconds(0.5));
    EXPECT_TRUE(world.item(0).isVisible()) << "peeking brings them back";
}

} // namespace
} // namespace tervalin::app
