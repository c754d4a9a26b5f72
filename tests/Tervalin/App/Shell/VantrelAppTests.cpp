// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellWorld.h"

#include "Tervalin/App/ClipboardHistorySettings.h"
#include "Tervalin/App/Shell/ShellTexts.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Input/InputEventFlags.h"
#include "VantrelCore/Input/WindowManagerChords.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tervalin::app {
namespace {

using platform::seconds;
using testing::ShellWorld;

class RecordingStrip final : public TaskbarStripHost {
public:
    explicit RecordingStrip(std::vector<std::string>& log) : log_(log) {}
    void start() override { log_.push_back("start"); }
    void stop() override { log_.push_back("stop"); }

private:
    std::vector<std::string>& log_;
};

// A strip made that throws `why` as it starts.
class UnstartableStrip final : public TaskbarStripHost {
public:
    explicit UnstartableStrip(std::string why) : why_(std::move(why)) {}
    void start() override { throw std::runtime_error(why_); }
    void stop() override {}

private:
    std::string why_;
};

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
    for (std::size_t index = 0; index < 3; ++index)
        EXPECT_EQ(world.item(index).timesShown(), 1) << "item " << index << " docks once and stays";
    EXPECT_TRUE(world.updater.isStarted());
    EXPECT_FALSE(world.togglePanel.shown) << "desktop-icon hiding is off by default";
    EXPECT_FALSE(app.menuBarHiding().isInstalled());

    EXPECT_EQ(world.settingsWindow.presented, 1) << "shown once, however often launching is announced";
    EXPECT_EQ(world.settingsWindow.presentedWithoutFocus, 0) << "it takes the focus";
    EXPECT_FALSE(world.runtime->didStart());
    world.app.scheduler.advance(seconds(1.01));
    EXPECT_TRUE(world.runtime->didStart());
}

// Each step of the launch is a piece of the main thread's work of its own:
// work queued meanwhile (the toolkit's events among it) runs between them,
// and what follows the launch runs once its last step has.
TEST_F(VantrelAppTest, WorkQueuedDuringTheLaunchRunsBetweenItsStepsAndWhatFollowsItRunsAfterTheLast)
{
    VantrelApp& app = world.makeShell();
    std::vector<std::string> seen;
    const auto look = [&](const std::string& when) {
        seen.push_back(when + ": menu " + std::to_string(world.presence.mainMenu().size()) + ", items "
                       + std::to_string(world.statusBar.items().size()) + ", window "
                       + std::to_string(world.settingsWindow.presented));
    };
    app.scheduleLaunch([&] {
        EXPECT_TRUE(app.didCompleteLaunch());
        look("launched");
    });
    world.app.scheduler.mainQueue()->async([&] {
        look("between");
        // Queued behind the step that runs next.
        world.app.scheduler.mainQueue()->async([&] { look("later"); });
    });
    world.app.scheduler.runUntilIdle();

    EXPECT_EQ(seen, (std::vector<std::string>{"between: menu 2, items 0, window 0",
                                              "later: menu 2, items 1, window 0",
                                              "launched: menu 2, items 3, window 1"}));
    app.finishLaunching();
    world.app.scheduler.runUntilIdle();
    EXPECT_EQ(seen.size(), 3u) << "the launch and what follows it run once";
    EXPECT_EQ(world.settingsWindow.presented, 1);
}

// The tray items take clicks from the launch's steps that make them on, so
// a click may open the tray's popover before the settings window comes: the
// window then comes without taking the focus, which the popover closes on
// losing.
TEST_F(VantrelAppTest, TheSettingsWindowOfTheLaunchLeavesTheFocusToAPopoverAClickOpenedMeanwhile)
{
    VantrelApp& app = world.makeShell();
    std::function<void()> clickOnceTheItemsAreThere = [&] {
        if (world.statusBar.items().size() < 3) {
            world.app.scheduler.mainQueue()->async(clickOnceTheItemsAreThere);
            return;
        }
        EXPECT_EQ(world.settingsWindow.presented, 0) << "the window comes after the items";
        world.item(1).click();
    };
    app.scheduleLaunch();
    world.app.scheduler.mainQueue()->async(clickOnceTheItemsAreThere);
    world.app.scheduler.runUntilIdle();

    ASSERT_TRUE(app.didCompleteLaunch());
    EXPECT_TRUE(world.popover.shown) << "opened by the clock's click";
    EXPECT_EQ(world.settingsWindow.presented, 1);
    EXPECT_EQ(world.settingsWindow.presentedWithoutFocus, 1);
    EXPECT_TRUE(world.runtime->didStart()) << "by the click";
}

// A step that fails leaves its part out, and the start goes on: the later
// steps run, what follows the launch runs (a later start's request is served
// there), the failure is logged and left where the user reads errors, and
// the runtime starts as after any launch, also when the settings window
// itself could not be made.
TEST(VantrelAppLaunchFailure, AFailedStepLeavesItsPartOutAndTheRestOfTheStartRuns)
{
    struct Row {
        const char* step;
        const char* why;
        std::size_t items;
        int windowsShown;
    };
    for (const Row& row : {Row{"the tray clock", "the configuration is not there yet", 2, 1},
                           Row{"the taskbar strip", "no taskbar strip", 3, 1},
                           Row{"the settings window", "no window can be made", 3, 0}}) {
        SCOPED_TRACE(row.step);
        ShellWorld shellWorld;
        VantrelApp::Services services = shellWorld.services();
        const std::string step = row.step;
        // The runtime is first asked for by the tray clock; asked again, it
        // is made.
        int runtimeRefusals = step == "the tray clock" ? 1 : 0;
        services.runtime = [&, made = services.runtime]() -> VantrelRuntime& {
            if (runtimeRefusals > 0) {
                --runtimeRefusals;
                throw std::runtime_error(row.why);
            }
            return made();
        };
        std::vector<std::string> strip;
        services.makeTaskbarStrip = [&](VantrelSettingsModel&, DockAutohideController&)
            -> std::unique_ptr<TaskbarStripHost> {
            if (step == "the taskbar strip")
                throw std::runtime_error(row.why);
            return std::make_unique<RecordingStrip>(strip);
        };
        if (step == "the settings window")
            shellWorld.settingsWindow.presenting = [&] { throw std::runtime_error(row.why); };
        shellWorld.shell = std::make_unique<VantrelApp>(std::move(services));
        platform::ScopedLogCapture logs;
        int launched = 0;
        shellWorld.shell->scheduleLaunch([&] { ++launched; });

        EXPECT_NO_THROW(shellWorld.app.scheduler.runUntilIdle());
        EXPECT_TRUE(shellWorld.shell->didCompleteLaunch());
        EXPECT_EQ(launched, 1) << "what follows the launch ran";
        EXPECT_EQ(shellWorld.statusBar.items().size(), row.items);
        EXPECT_EQ(shellWorld.settingsWindow.presented, row.windowsShown);
        EXPECT_EQ(logs.messagesAt(platform::LogLevel::error),
                  std::vector<std::string>{"Tervalin's start could not make " + step + ": " + row.why
                                           + "; the start goes on"});
        ASSERT_NE(shellWorld.runtime, nullptr);
        EXPECT_EQ(shellWorld.runtime->model().lastError.get(),
                  "Part of Tervalin did not start: " + step + " (" + row.why + ").");
        shellWorld.app.scheduler.advance(seconds(1.01));
        EXPECT_TRUE(shellWorld.runtime->didStart());
    }
}

// The shell's parts do not need one another: one that fails leaves the
// others to run, and is told as a failed step is. Among the parts after the
// strip, the window manager's keys, whose making gives back what a run that
// crashed left set aside.
TEST(VantrelAppLaunchFailure, APartOfTheShellThatFailsLeavesThePartsAfterItToRun)
{
    const std::string altTab = platform::SimWindowManagerKeys::chord(48, platform::InputEventFlags::alternate);
    const vantrel::core::VantrelConfig windowsMode = vantrel::core::VantrelConfig::recommendedWindowsMode();
    enum class Failure { making, starting };
    for (const Failure failure : {Failure::making, Failure::starting}) {
        const std::string why = failure == Failure::making ? "no taskbar strip" : "the strip does not start";
        SCOPED_TRACE(why);
        ShellWorld shellWorld;
        platform::SimWindowManagerKeys& keys = shellWorld.windowManagerKeys;
        keys.addSetting("switch-applications", altTab);
        {
            WindowManagerKeysController crashed(keys, *shellWorld.app.defaults, shellWorld.app.scheduler);
            crashed.setOwnedChords(vantrel::core::windowManagerChords(
                vantrel::core::EffectiveConfig::fromConfig(windowsMode, false, std::nullopt)));
            shellWorld.app.scheduler.runUntilIdle();
        }
        ASSERT_EQ(keys.storedValue("switch-applications"), "") << "set aside by the run that crashed";
        vantrel::core::VantrelConfig config = windowsMode;
        config.clipboard.enabled = true;
        shellWorld.writeConfig(config);
        shellWorld.app.defaults->set(std::string(clipboardHistoryEnabledKey), false);
        shellWorld.app.defaults->set(std::string(DesktopIconsController::enabledKey), true);
        shellWorld.app.agents.startBoth();

        VantrelApp::Services services = shellWorld.services();
        services.makeTaskbarStrip = [&](VantrelSettingsModel&, DockAutohideController&)
            -> std::unique_ptr<TaskbarStripHost> {
            if (failure == Failure::making)
                throw std::runtime_error(why);
            return std::make_unique<UnstartableStrip>(why);
        };
        shellWorld.shell = std::make_unique<VantrelApp>(std::move(services));
        platform::ScopedLogCapture logs;
        shellWorld.shell->scheduleLaunch();
        shellWorld.app.scheduler.runUntilIdle();

        ASSERT_TRUE(shellWorld.shell->didCompleteLaunch());
        EXPECT_EQ(logs.messagesAt(platform::LogLevel::error),
                  std::vector<std::string>{"Tervalin's start could not make the taskbar strip: " + why
                                           + "; the start goes on"});
        ASSERT_NE(shellWorld.runtime, nullptr);
        EXPECT_EQ(shellWorld.runtime->model().lastError.get(),
                  "Part of Tervalin did not start: the taskbar strip (" + why + ").");
        EXPECT_EQ(keys.storedValue("switch-applications"), std::nullopt) << "given back";
        EXPECT_FALSE(shellWorld.runtime->model().config.get().clipboard.enabled) << "the history's switch copied";
        EXPECT_TRUE(shellWorld.togglePanel.shown) << "the desktop icons' switch";
        EXPECT_TRUE(shellWorld.updater.isStarted());
        shellWorld.item(0).click();
        ASSERT_TRUE(shellWorld.popover.shown);
        shellWorld.app.center.post(taskbarBlankClickedNotification);
        shellWorld.app.scheduler.runUntilIdle();
        EXPECT_FALSE(shellWorld.popover.shown) << "a blank click on the taskbar closes the popover";

        // Once the agents answer, Windows mode takes the chord again.
        shellWorld.app.scheduler.advance(seconds(1.01));
        EXPECT_TRUE(shellWorld.runtime->didStart());
        EXPECT_EQ(keys.storedValue("switch-applications"), "") << "the owned chords are followed";
    }
}

// Once quitting has begun or the display is gone, no step of the start runs
// any more, nor what follows it, though the step that halted it was already
// queued: a settings window or the wizard shown during a logout, or a step
// that reaches for a display that is gone, would only be in the way. A halt
// after the last step cuts nothing short.
TEST(VantrelAppLaunchHalt, NoStepRunsOnceTheStartIsHalted)
{
    enum class When { beforeTheFirstStep, duringTheShell, duringTheWindow, afterTheStart };
    struct Row {
        const char* what;
        When when;
        std::size_t items;
        int windowsShown;
        bool cutShort;
        int launched;
    };
    for (const Row& row : {Row{"before the first step", When::beforeTheFirstStep, 0, 0, true, 0},
                           Row{"during the shell's step", When::duringTheShell, 3, 0, true, 0},
                           Row{"as the settings window is made", When::duringTheWindow, 3, 1, true, 0},
                           Row{"once what follows the start ran", When::afterTheStart, 3, 1, false, 1}}) {
        SCOPED_TRACE(row.what);
        ShellWorld shellWorld;
        std::optional<bool> cutShort;
        const auto halt = [&] { cutShort = shellWorld.startHalt.halt(); };
        VantrelApp::Services services = shellWorld.services();
        std::vector<std::string> strip;
        services.makeTaskbarStrip = [&](VantrelSettingsModel&, DockAutohideController&) {
            if (row.when == When::duringTheShell)
                halt();
            return std::make_unique<RecordingStrip>(strip);
        };
        if (row.when == When::duringTheWindow)
            shellWorld.settingsWindow.presenting = halt;
        shellWorld.shell = std::make_unique<VantrelApp>(std::move(services));
        int launched = 0;
        shellWorld.shell->scheduleLaunch([&] { ++launched; });
        if (row.when == When::beforeTheFirstStep)
            halt();
        shellWorld.app.scheduler.runUntilIdle();
        if (row.when == When::afterTheStart)
            halt();
        // As the application object's own notice that the launch finished
        // would, and long after.
        shellWorld.shell->applicationDidFinishLaunching();
        shellWorld.app.scheduler.advance(VantrelApp::trayWaitInBackground * 2);

        EXPECT_EQ(cutShort, row.cutShort);
        EXPECT_EQ(shellWorld.statusBar.items().size(), row.items);
        EXPECT_EQ(shellWorld.settingsWindow.presented, row.windowsShown);
        EXPECT_EQ(launched, row.launched);
        EXPECT_EQ(shellWorld.shell->didCompleteLaunch(), row.windowsShown == 1);
        EXPECT_FALSE(shellWorld.runtime && shellWorld.runtime->didStart())
            << "the runtime's start, put off by the settings window, came after the halt";
    }
}

// A reset or recovered configuration carries the clipboard section's
// defaults; the history's own switch and shortcut win at launch, so that
// the input agent catches the chord the history uses.
TEST_F(VantrelAppTest, TheLaunchCopiesTheClipboardHistorysSwitchAndShortcutIntoTheConfiguration)
{
    vantrel::core::VantrelConfig config;
    config.clipboard.enabled = true;
    world.writeConfig(config);
    world.app.defaults->set(std::string(clipboardHistoryEnabledKey), false);
    world.app.defaults->set(std::string(clipboardHistoryHotKeyKey),
                            platform::DefaultsValue::data(encodeHotKeyComboData(
                                HotKeyCombo{9, HotKeyCombo::controlFlag | HotKeyCombo::shiftFlag, "V"})));

    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    const vantrel::core::ClipboardConfig& copied = world.runtime->model().config.get().clipboard;
    EXPECT_FALSE(copied.enabled);
    EXPECT_EQ(copied.hotKey, (vantrel::core::KeyboardHotKey{9, vantrel::core::KeyboardModifiers::control()
                                                                   | vantrel::core::KeyboardModifiers::shift()}));
    world.app.scheduler.advance(seconds(1));
    EXPECT_EQ(vantrel::core::decodeConfig(world.app.read(world.app.configURL)).clipboard, copied) << "and saved";
}

// Started with the session: the runtime starts as always, but with a tray to
// reach the application through no window opens. Without one the window is
// the menu's place: it opens unless a tray comes within the wait, as a
// panel starting just after the application at login brings one.
TEST(VantrelAppInTheBackground, OpensTheSettingsWindowOnlyWhenNoTrayCame)
{
    struct Row {
        const char* what;
        bool trayAtLaunch;
        bool trayComesAfterAWhile;
        int presented;
    };
    for (const Row& row : {Row{"a tray", true, false, 0}, Row{"no tray", false, false, 1},
                           Row{"a tray just after the launch", false, true, 0}}) {
        ShellWorld shellWorld;
        shellWorld.statusBar.setAvailable(row.trayAtLaunch);
        VantrelApp::Services services = shellWorld.services();
        services.startsInBackground = true;
        shellWorld.shell = std::make_unique<VantrelApp>(std::move(services));
        shellWorld.shell->finishLaunching();
        EXPECT_EQ(shellWorld.settingsWindow.presented, 0) << row.what;
        shellWorld.app.scheduler.advance(seconds(1.01));
        EXPECT_TRUE(shellWorld.runtime->didStart()) << row.what;
        if (row.trayComesAfterAWhile)
            shellWorld.statusBar.setAvailable(true);
        shellWorld.app.scheduler.advance(VantrelApp::trayWaitInBackground - seconds(1.02));
        EXPECT_EQ(shellWorld.settingsWindow.presented, 0) << row.what << ": before the wait is over";
        shellWorld.app.scheduler.advance(seconds(0.02));
        EXPECT_EQ(shellWorld.settingsWindow.presented, row.presented) << row.what;

        // Later starts show the window all the same.
        shellWorld.settingsWindow.exists = false;
        EXPECT_TRUE(shellWorld.shell->applicationShouldHandleReopen());
        EXPECT_EQ(shellWorld.settingsWindow.presented, row.presented + 1) << row.what;
    }
}

// A logout just after a login that started the application in the
// background, while it waits for a tray: the window is not opened on the way
// out, and the runtime does not start unless it had before the halt.
TEST(VantrelAppInTheBackground, AHaltWhileItWaitsForATrayOpensNoWindowAndStartsNothingMore)
{
    struct Row {
        const char* what;
        platform::Duration haltAfter;
        bool runtimeStarted;
    };
    for (const Row& row : {Row{"before the runtime's start", seconds(0.5), false},
                           Row{"once the runtime started", seconds(5), true}}) {
        SCOPED_TRACE(row.what);
        ShellWorld shellWorld;
        shellWorld.statusBar.setAvailable(false);
        VantrelApp::Services services = shellWorld.services();
        services.startsInBackground = true;
        shellWorld.shell = std::make_unique<VantrelApp>(std::move(services));
        shellWorld.shell->finishLaunching();
        shellWorld.app.scheduler.advance(row.haltAfter);
        shellWorld.startHalt.halt();
        shellWorld.app.scheduler.advance(VantrelApp::trayWaitInBackground * 2);

        EXPECT_EQ(shellWorld.settingsWindow.presented, 0);
        ASSERT_NE(shellWorld.runtime, nullptr);
        EXPECT_EQ(shellWorld.runtime->didStart(), row.runtimeStarted);
    }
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

TEST_F(VantrelAppTest, TheLaunchSequenceMakesAndStartsTheTaskbarStripAndTerminationStopsIt)
{
    std::vector<std::string> log;
    DockAutohideController* givenDock = nullptr;
    world.shell = std::make_unique<VantrelApp>([&] {
        VantrelApp::Services services = world.services();
        services.makeTaskbarStrip = [&](VantrelSettingsModel&, DockAutohideController& dock) {
            givenDock = &dock;
            log.push_back("made");
            return std::make_unique<RecordingStrip>(log);
        };
        return services;
    }());
    world.shell->finishLaunching();
    EXPECT_EQ(log, (std::vector<std::string>{"made", "start"}));
    EXPECT_EQ(givenDock, world.shell->dock()) << "the strip drives the shell's dock switch";
    world.shell->applicationWillTerminate();
    EXPECT_EQ(log, (std::vector<std::string>{"made", "start", "stop"}));
}

struct TerminationCase {
    bool onboardingCompleted;
    bool windowsMode;
};

class TerminationTest : public VantrelAppTest, public ::testing::WithParamInterface<TerminationCase> {};

// Whatever the configuration says by the end (Windows mode switched off
// before onboarding was completed, the local data reset), a dock that the
// application hid is given back.
TEST_P(TerminationTest, QuittingGivesBackADockTheApplicationHidWhateverTheConfigurationSays)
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
    EXPECT_FALSE(world.systemSettings.values().dockAutohides);
}

INSTANTIATE_TEST_SUITE_P(Conditions, TerminationTest,
                         ::testing::Values(TerminationCase{false, false}, TerminationCase{true, false},
                                           TerminationCase{false, true}));

TEST_F(VantrelAppTest, QuittingLeavesADockTheApplicationNeverHidAsTheUserHasIt)
{
    platform::SimSystemSettings::Values values;
    values.dockAutohides = true;
    world.systemSettings.setValues(values);
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    world.app.scheduler.runUntilIdle();
    app.applicationWillTerminate();
    EXPECT_TRUE(world.systemSettings.values().dockAutohides);
}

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

// An upgrade under the running application: the agent whose program it
// replaced is restarted from its new file, and the application offers to
// restart itself; taking the offer restarts it, leaving it for later does
// not, and a new program that cannot be run is not restarted into: a notice
// says why, and this copy goes on.
TEST(VantrelAppUpgrade, RestartsAReplacedAgentAndOffersToRestartTheApplication)
{
    struct Row {
        std::size_t answer;
        bool runnable;
        int restarts;
    };
    for (const Row row : {Row{0, true, 1}, Row{1, true, 0}, Row{0, false, 0}}) {
        SCOPED_TRACE("answer " + std::to_string(row.answer) + (row.runnable ? ", runnable" : ", not runnable"));
        ShellWorld shellWorld;
        vantrel::core::VantrelConfig config;
        config.windowsMode = true;
        shellWorld.writeConfig(config);
        shellWorld.app.agents.startBoth();
        shellWorld.app.installAgentExecutable("Tervalin", "application build 1");
        const std::filesystem::path running = shellWorld.app.home.root() / "running-Tervalin";
        std::filesystem::create_hard_link(shellWorld.app.programFolder / "Tervalin", running);
        int restarts = 0;
        VantrelApp::Services services = shellWorld.services();
        services.programFolder = shellWorld.app.programFolder;
        services.runningProgram = running;
        services.restartIntoNewVersion = [&restarts] { ++restarts; };
        shellWorld.shell = std::make_unique<VantrelApp>(std::move(services));
        shellWorld.shell->finishLaunching();
        shellWorld.app.scheduler.advance(seconds(2));
        ASSERT_TRUE(shellWorld.runtime->model().didStartEngine());
        shellWorld.app.agents.launch.clearCalls();

        shellWorld.app.replaceProgram("Tervalin", "application build 2");
        const std::filesystem::path program = shellWorld.app.programFolder / "Tervalin";
        std::filesystem::permissions(program, row.runnable ? std::filesystem::perms::owner_all
                                                           : std::filesystem::perms::owner_read
                                                                 | std::filesystem::perms::owner_write);
        shellWorld.app.replaceProgram("TervalinInputAgent", "input agent build 2");
        shellWorld.app.scheduler.advance(ProgramUpgradeWatch::lookInterval * 2);
        std::vector<platform::SimLaunchControl::Call> jobCalls;
        for (const auto& call : shellWorld.app.agents.launch.calls()) {
            if (call.operation == "register" || call.operation.starts_with("kickstart"))
                jobCalls.push_back(call);
        }
        EXPECT_EQ(jobCalls, (std::vector<platform::SimLaunchControl::Call>{
                                {"register", std::string(inputAgentEntry.descriptionName)},
                                {"kickstart -k", std::string(inputAgentEntry.label)}}));
        ASSERT_EQ(shellWorld.alerts.notices(), (std::vector<platform::Alert>{restartAfterUpgradeNotice()}));
        EXPECT_EQ(restarts, 0) << "only offered";

        shellWorld.alerts.answerNotice(0, row.answer);
        shellWorld.app.scheduler.runUntilIdle();
        EXPECT_EQ(restarts, row.restarts);
        if (row.answer == 0 && !row.runnable) {
            ASSERT_EQ(shellWorld.alerts.notices().size(), 2u);
            EXPECT_EQ(shellWorld.alerts.notices().back().messageText, "Tervalin cannot restart");
            EXPECT_NE(shellWorld.alerts.notices().back().informativeText.find(program.string() + " cannot be run"),
                      std::string::npos)
                << shellWorld.alerts.notices().back().informativeText;
        } else {
            EXPECT_EQ(shellWorld.alerts.notices().size(), 1u);
        }
    }
}

// Tucked away from the start: an item shown at launch and hidden behind the
// divider at once would leave the tray and make the others jump.
TEST_F(VantrelAppTest, MenuBarHidingFollowsItsDefaultsKeyAtLaunchAndTucksTheItemsAway)
{
    world.app.defaults->set(std::string(MenuBarHidingController::enabledKey), true);
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    world.app.scheduler.runUntilIdle();
    ASSERT_TRUE(app.menuBarHiding().isInstalled());
    const std::vector<platform::StatusItem*> items{app.statusItems().trayItem(), app.statusItems().trayClockItem(),
                                                   app.statusItems().screenshotItem()};
    const auto sim = [](platform::StatusItem* item) { return static_cast<platform::SimStatusItem*>(item); };
    for (platform::StatusItem* item : items) {
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isVisible()) << "behind the divider";
        EXPECT_EQ(sim(item)->timesShown(), 0) << sim(item)->toolTip() << " never showed";
    }

    world.screens.pointer = {1500, 10};
    world.app.scheduler.advance(seconds(0.5));
    for (platform::StatusItem* item : items) {
        EXPECT_TRUE(item->isVisible()) << "peeking brings them back";
        EXPECT_EQ(sim(item)->timesShown(), 1) << sim(item)->toolTip();
    }
}

} // namespace
} // namespace tervalin::app
