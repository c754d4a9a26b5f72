// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellWorld.h"

#include "Platform/Input/InputEventFlags.h"
#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/WindowManagerChords.h"

#include <gtest/gtest.h>

#include <functional>

namespace tervalin::app {
namespace {

using platform::InputEventFlags;
using platform::SimWindowManagerKeys;

const std::string superTab = SimWindowManagerKeys::chord(48, InputEventFlags::command);
const std::string altTab = SimWindowManagerKeys::chord(48, InputEventFlags::alternate);
const std::string superLeft = SimWindowManagerKeys::chord(123, InputEventFlags::command);
const std::string altF4 = SimWindowManagerKeys::chord(118, InputEventFlags::alternate);

// A window manager whose switcher binds Super+Tab and Alt+Tab, whose tiling
// binds Super+Left and which closes windows with Alt+F4; all at its
// defaults.
class WindowManagerKeysTest : public ::testing::Test {
protected:
    WindowManagerKeysTest()
    {
        keys().addSetting("switch-applications", superTab + "," + altTab);
        keys().addSetting("toggle-tiled-left", superLeft);
        keys().addSetting("close", altF4);
    }

    SimWindowManagerKeys& keys() { return world.windowManagerKeys; }

    std::unique_ptr<WindowManagerKeysController> makeController()
    {
        auto made = std::make_unique<WindowManagerKeysController>(
            keys(), *world.app.defaults, world.app.scheduler, [this](std::string text) { reports.push_back(text); });
        world.app.scheduler.runUntilIdle();
        return made;
    }

    void own(WindowManagerKeysController& controller, const vantrel::core::VantrelConfig& config)
    {
        controller.setOwnedChords(
            vantrel::core::windowManagerChords(vantrel::core::EffectiveConfig::fromConfig(config, false, std::nullopt)));
        world.app.scheduler.runUntilIdle();
    }

    bool keepsOriginals() const { return world.app.defaults->value(WindowManagerKeysController::originalsKey).has_value(); }

    testing::ShellWorld world;
    std::vector<std::string> reports;
};

const vantrel::core::VantrelConfig windowsMode = vantrel::core::VantrelConfig::recommendedWindowsMode();

TEST_F(WindowManagerKeysTest, OurChordsAreSetAsideAndGivenBackAsTheUserHadThem)
{
    keys().setStoredValue("toggle-tiled-left", superLeft + "," + altF4);
    auto controller = makeController();
    own(*controller, windowsMode);
    EXPECT_EQ(keys().storedValue("switch-applications"), superTab) << "Super+Tab stays the window manager's";
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), altF4);
    EXPECT_EQ(keys().storedValue("close"), std::nullopt) << "not ours: untouched";
    EXPECT_TRUE(keepsOriginals());

    own(*controller, {});
    EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt) << "back to the window manager's default";
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), superLeft + "," + altF4) << "the user's own value";
    EXPECT_FALSE(keepsOriginals());
    EXPECT_TRUE(reports.empty());
}

TEST_F(WindowManagerKeysTest, AValueTheUserChangedMeanwhileIsTheirsAndStays)
{
    auto controller = makeController();
    own(*controller, windowsMode);
    keys().setStoredValue("switch-applications", altF4);
    controller->restoreBindings();
    EXPECT_EQ(keys().storedValue("switch-applications"), altF4);
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), std::nullopt) << "the other one goes back";
    EXPECT_FALSE(keepsOriginals());
}

TEST_F(WindowManagerKeysTest, ARunThatEndedWithTheChordsSetAsideIsRepairedAtTheNextLaunch)
{
    {
        auto crashed = makeController();
        own(*crashed, windowsMode);
    }
    ASSERT_EQ(keys().storedValue("switch-applications"), superTab);
    const int changes = keys().changes();
    auto next = makeController();
    EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt);
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), std::nullopt);
    EXPECT_EQ(keys().changes(), changes + 2);
    EXPECT_FALSE(keepsOriginals());
}

TEST_F(WindowManagerKeysTest, WhatCannotBeGivenBackAtQuitIsKeptUntilALaunchThatCan)
{
    // Unreachable settings, refused changes, or changes taken and lost (the
    // settings' storage gone with the session): either way the user's
    // values outlive the run that could not put them back.
    enum class Failure { unreachable, refused, lost };
    for (const Failure failure : {Failure::unreachable, Failure::refused, Failure::lost}) {
        SCOPED_TRACE(static_cast<int>(failure));
        {
            auto controller = makeController();
            own(*controller, windowsMode);
            ASSERT_EQ(keys().storedValue("switch-applications"), superTab);
            keys().setAdjustable(failure != Failure::unreachable);
            keys().refuseChanges(failure == Failure::refused);
            keys().dropChanges(failure == Failure::lost);
            controller->restoreBindings();
            EXPECT_EQ(keys().storedValue("switch-applications"), superTab);
            EXPECT_TRUE(keepsOriginals());
        }
        keys().setAdjustable(true);
        keys().refuseChanges(false);
        keys().dropChanges(false);
        auto next = makeController();
        EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt);
        EXPECT_EQ(keys().storedValue("toggle-tiled-left"), std::nullopt);
        EXPECT_FALSE(keepsOriginals());
    }
}

TEST_F(WindowManagerKeysTest, ChordsNoLongerOursGoBackWhileTheOthersStayAside)
{
    auto controller = makeController();
    own(*controller, windowsMode);
    auto withoutSnapping = windowsMode;
    withoutSnapping.snapping.edgeSnap = false;
    own(*controller, withoutSnapping);
    EXPECT_EQ(keys().storedValue("switch-applications"), superTab);
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), std::nullopt) << "Super+Left is the window manager's again";

    const int changes = keys().changes();
    own(*controller, withoutSnapping);
    EXPECT_EQ(keys().changes(), changes) << "the same chords change nothing";
}

// Each change has the window manager read its settings again (openbox its
// whole file), which takes time and may drop a key pressed meanwhile: a
// change touches only the settings of the chords that change, all in one
// reading. The launcher moved off Super alone, which the window manager
// never bound, touches nothing; Super+Left given back leaves Alt+Tab's
// setting aside.
TEST_F(WindowManagerKeysTest, AChangeTouchesOnlyTheSettingsOfTheChordsThatChangeInOneReading)
{
    auto controller = makeController();
    own(*controller, windowsMode);
    ASSERT_EQ(keys().storedValue("switch-applications"), superTab);
    ASSERT_EQ(keys().storedValue("toggle-tiled-left"), "");
    EXPECT_EQ(keys().readings(), 1) << "both set aside in one reading";

    const int changes = keys().changes();
    auto onAHotKey = windowsMode;
    onAHotKey.launcher.triggerMode = vantrel::core::LauncherTriggerMode::hotKey;
    own(*controller, onAHotKey);
    EXPECT_EQ(keys().changes(), changes) << "the window manager never bound Super alone";

    auto withoutEdgeSnapping = onAHotKey;
    withoutEdgeSnapping.snapping.edgeSnap = false;
    own(*controller, withoutEdgeSnapping);
    EXPECT_EQ(keys().changes(), changes + 1) << "only Super+Left's setting goes back";
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), std::nullopt);
    EXPECT_EQ(keys().storedValue("switch-applications"), superTab);

    const int readings = keys().readings();
    own(*controller, windowsMode);
    own(*controller, {});
    EXPECT_EQ(keys().readings(), readings + 2) << "one reading for each change";
    EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt);
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), std::nullopt);
    EXPECT_FALSE(keepsOriginals());
    EXPECT_TRUE(reports.empty());
}

// The switcher's and the snap keys' chords added to the clipboard's key:
// only the settings that bind them change, a setting already set aside for
// the clipboard's key goes further aside, and the one that binds nothing new
// is not given back and set aside again meanwhile.
TEST_F(WindowManagerKeysTest, AddedChordsChangeOnlyTheSettingsThatBindThem)
{
    const std::string superV = SimWindowManagerKeys::chord(vantrel::core::KeyCode::v, InputEventFlags::command);
    keys().addSetting("toggle-message-tray", superV);
    keys().addSetting("clipboard-or-switcher", superV + "," + altTab);
    auto controller = makeController();
    auto withoutSwitcherOrSnapping = windowsMode;
    withoutSwitcherOrSnapping.altTab.enabled = false;
    withoutSwitcherOrSnapping.snapping.edgeSnap = withoutSwitcherOrSnapping.snapping.cornerSnap = false;
    withoutSwitcherOrSnapping.snapping.dragTopMaximize = withoutSwitcherOrSnapping.snapping.snapLayouts = false;
    withoutSwitcherOrSnapping.snapping.crossDisplayMove = false;
    own(*controller, withoutSwitcherOrSnapping);
    ASSERT_EQ(keys().storedValue("toggle-message-tray"), "");
    ASSERT_EQ(keys().storedValue("clipboard-or-switcher"), altTab);
    ASSERT_EQ(keys().storedValue("switch-applications"), std::nullopt);

    const int changes = keys().changes();
    own(*controller, windowsMode);
    EXPECT_EQ(keys().changes(), changes + 3) << "Super+Tab, Super+Left and the one further aside";
    EXPECT_EQ(keys().storedValue("toggle-message-tray"), "");
    EXPECT_EQ(keys().storedValue("clipboard-or-switcher"), "");
    EXPECT_EQ(keys().storedValue("switch-applications"), superTab);

    own(*controller, {});
    EXPECT_EQ(keys().storedValue("toggle-message-tray"), std::nullopt);
    EXPECT_EQ(keys().storedValue("clipboard-or-switcher"), std::nullopt) << "back to its default, as the user had it";
    EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt);
    EXPECT_FALSE(keepsOriginals());
}

TEST_F(WindowManagerKeysTest, ADesktopWeCannotAdjustIsReportedOnceAndNothingIsKept)
{
    keys().setAdjustable(false);
    auto controller = makeController();
    own(*controller, windowsMode);
    own(*controller, windowsMode);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "The window manager's shortcuts cannot be changed on this desktop.");
    EXPECT_FALSE(keepsOriginals());
    EXPECT_EQ(keys().changes(), 0);
}

TEST_F(WindowManagerKeysTest, ALockedSettingIsReportedAndLeftAsItIs)
{
    keys().refuseChanges(true);
    auto controller = makeController();
    own(*controller, windowsMode);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports[0].find("locked"), std::string::npos) << reports[0];
    EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt);

    // What never changed is not written back.
    keys().refuseChanges(false);
    controller->restoreBindings();
    EXPECT_EQ(keys().changes(), 0);
    EXPECT_FALSE(keepsOriginals());
}

TEST_F(WindowManagerKeysTest, WindowsModeAndThePauseDecideAndQuittingGivesEverythingBack)
{
    world.writeConfig(windowsMode);
    world.app.agents.startBoth();
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    world.app.scheduler.runUntilIdle();
    VantrelSettingsModel& model = world.runtime->model();
    EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt) << "the window manager's until the agent answers";
    world.app.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(keys().storedValue("switch-applications"), superTab);

    model.setWindowsMode(false);
    world.app.scheduler.runUntilIdle();
    EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt);
    model.setWindowsMode(true);
    world.app.scheduler.runUntilIdle();
    EXPECT_EQ(keys().storedValue("switch-applications"), superTab);

    // The paused input agent takes no chord: the window manager has them.
    model.setRuntimePaused(true);
    world.app.scheduler.runUntilIdle();
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), std::nullopt);
    model.setRuntimePaused(false);
    world.app.scheduler.runUntilIdle();
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), "");

    app.applicationWillTerminate();
    EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt);
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), std::nullopt);
    EXPECT_FALSE(keepsOriginals());
}

// "Overview" and "App windows" leave Alt+Tab (and a captured Super+Tab) to
// the desktop's own switcher: the window manager has them back, and our
// style sets them aside again.
TEST_F(WindowManagerKeysTest, TheDesktopsSwitcherStylesLeaveItsSwitcherChordsToTheWindowManager)
{
    auto capturing = windowsMode;
    capturing.altTab.captureCmdTab = true;
    world.writeConfig(capturing);
    world.app.agents.startBoth();
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    world.app.scheduler.advance(platform::seconds(1));
    VantrelSettingsModel& model = world.runtime->model();
    ASSERT_EQ(keys().storedValue("switch-applications"), "");

    for (const auto style : {vantrel::core::AltTabStyle::missionControl, vantrel::core::AltTabStyle::appExpose}) {
        SCOPED_TRACE(static_cast<int>(style));
        auto desktops = model.config.get();
        desktops.altTab.style = style;
        model.updateConfig(desktops);
        world.app.scheduler.runUntilIdle();
        EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt) << "the window manager's own again";
        EXPECT_EQ(keys().storedValue("toggle-tiled-left"), "") << "the snap keys stay ours";

        auto ours = model.config.get();
        ours.altTab.style = vantrel::core::AltTabStyle::custom;
        model.updateConfig(ours);
        world.app.scheduler.runUntilIdle();
        EXPECT_EQ(keys().storedValue("switch-applications"), "");
    }
    app.applicationWillTerminate();
    EXPECT_FALSE(keepsOriginals());
}

// The first record comes while the window manager still holds the chords it
// is about to give up; once it has, none is taken: the status never says
// otherwise.
TEST_F(WindowManagerKeysTest, ChordsTheWindowManagerGivesUpAtLaunchAreNeverReportedAsTaken)
{
    world.writeConfig(windowsMode);
    world.app.agents.startBoth();
    world.app.agents.input->health.takenChords = std::vector<std::string>{"Alt+Tab", "Super+Left"};
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    world.app.scheduler.advance(platform::seconds(1));
    ASSERT_EQ(keys().storedValue("switch-applications"), superTab);
    EXPECT_EQ(world.runtime->model().lastError.get(), std::nullopt);

    world.app.agents.input->health.takenChords = std::vector<std::string>{};
    world.app.scheduler.advance(platform::seconds(20));
    EXPECT_EQ(world.runtime->model().lastError.get(), std::nullopt);
    app.applicationWillTerminate();
}

// Nobody would show our switcher or snap a window while the window agent
// is away: the window manager keeps those chords, or has them back, and
// gives up the others all the same; the window agent's answer takes them.
TEST_F(WindowManagerKeysTest, TheSwitcherAndTheSnapKeysStayTheWindowManagersWhileTheWindowAgentIsAway)
{
    const std::string superV = SimWindowManagerKeys::chord(vantrel::core::KeyCode::v, InputEventFlags::command);
    keys().addSetting("toggle-message-tray", superV);
    const std::string windowLabel(windowAgentEntry.label);
    auto& agents = world.app.agents;
    world.writeConfig(windowsMode);
    agents.startBoth();
    agents.launch.crash(windowLabel);
    agents.launch.setRefusesToStart(windowLabel, true);
    agents.input->health.takenChords = std::vector<std::string>{"Alt+Tab"};
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    world.app.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(keys().storedValue("toggle-message-tray"), "") << "the clipboard's key is ours";
    EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt);
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), std::nullopt);
    EXPECT_EQ(world.runtime->model().lastError.get(), std::nullopt) << "Alt+Tab is the window manager's to hold";

    agents.input->health.takenChords = std::vector<std::string>{};
    agents.launch.setRefusesToStart(windowLabel, false);
    agents.launch.kickstart(windowLabel, false);
    world.app.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(keys().storedValue("switch-applications"), superTab);
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), "");
    EXPECT_EQ(keys().storedValue("toggle-message-tray"), "");

    // Gone at the watch's next tick.
    agents.launch.crash(windowLabel);
    agents.launch.setRefusesToStart(windowLabel, true);
    world.app.scheduler.advance(platform::seconds(20));
    EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt);
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), std::nullopt);
    EXPECT_EQ(keys().storedValue("toggle-message-tray"), "");

    app.applicationWillTerminate();
    EXPECT_FALSE(keepsOriginals());
}

// The input agent's keys take two seconds to follow what it hears of the
// window agent. The window manager gives up the switcher's and the snap
// keys' chords only once the input agent has said it takes them, also when
// the input agent started anew, and it has them back as soon as the window
// agent is found away, before the input agent has let go of them: at no
// moment does neither of them hold Alt+Tab.
TEST_F(WindowManagerKeysTest, TheWindowManagerGivesUpTheWindowAgentsChordsOnlyOnceTheInputAgentHasTakenThem)
{
    const std::string windowLabel(windowAgentEntry.label);
    const std::string inputLabel(inputAgentEntry.label);
    auto& agents = world.app.agents;
    auto& scheduler = world.app.scheduler;
    world.writeConfig(windowsMode);
    agents.startBoth();
    agents.launch.crash(windowLabel);
    agents.launch.setRefusesToStart(windowLabel, true);
    const platform::Duration following = platform::seconds(2);
    agents.input->windowAgentAwayDelay = following;
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    VantrelSettingsModel& model = world.runtime->model();
    const auto until = [&](const std::function<bool()>& condition) {
        for (int step = 0; step < 600 && !condition(); ++step)
            scheduler.advance(platform::seconds(0.05));
        return condition();
    };
    const auto windowManagerHoldsThem = [&] {
        return keys().storedValue("switch-applications") == std::nullopt
            && keys().storedValue("toggle-tiled-left") == std::nullopt;
    };
    const auto inputAgentHoldsThem = [&] {
        return keys().storedValue("switch-applications") == superTab && keys().storedValue("toggle-tiled-left") == "";
    };
    ASSERT_TRUE(until([&] { return !model.inputAgentAway.get(); }));
    scheduler.advance(following * 2);
    EXPECT_TRUE(windowManagerHoldsThem());

    agents.launch.setRefusesToStart(windowLabel, false);
    agents.launch.kickstart(windowLabel, false);
    ASSERT_TRUE(until([&] { return !model.windowAgentAway.get(); }));
    scheduler.advance(following - platform::seconds(0.1));
    EXPECT_TRUE(windowManagerHoldsThem()) << "the input agent has not said it takes them";
    scheduler.advance(platform::seconds(0.2));
    EXPECT_TRUE(inputAgentHoldsThem());

    // Started anew, it takes them at once, but says so only once told that
    // the window agent answers.
    agents.launch.crash(inputLabel);
    ASSERT_TRUE(until([&] { return model.inputAgentAway.get(); }));
    EXPECT_TRUE(windowManagerHoldsThem());
    ASSERT_TRUE(until([&] { return !model.inputAgentAway.get(); }));
    scheduler.advance(following - platform::seconds(0.1));
    EXPECT_TRUE(windowManagerHoldsThem()) << "the new input agent has not said it takes them";
    scheduler.advance(platform::seconds(0.2));
    EXPECT_TRUE(inputAgentHoldsThem());

    agents.launch.crash(windowLabel);
    agents.launch.setRefusesToStart(windowLabel, true);
    ASSERT_TRUE(until([&] { return model.windowAgentAway.get(); }));
    scheduler.advance(platform::seconds(0.1));
    EXPECT_TRUE(windowManagerHoldsThem()) << "back before the input agent has said it let go of them";
    ASSERT_FALSE(agents.input->windowAgentAwayStates.empty());
    EXPECT_TRUE(agents.input->windowAgentAwayStates.back());

    app.applicationWillTerminate();
    EXPECT_FALSE(keepsOriginals());
}

// The input agent lets go of Alt+Tab and the snap keys as soon as it hears
// that the window agent is away, and the window manager takes them only
// once it has read its settings again: the input agent hears it only then,
// so that Alt+Tab never reaches the application in front meanwhile.
TEST_F(WindowManagerKeysTest, TheInputAgentLetsGoOfTheWindowAgentsChordsOnlyOnceTheWindowManagerHoldsThemAgain)
{
    const std::string windowLabel(windowAgentEntry.label);
    auto& agents = world.app.agents;
    world.writeConfig(windowsMode);
    agents.startBoth();
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    world.app.scheduler.advance(platform::seconds(1));
    ASSERT_EQ(keys().storedValue("switch-applications"), superTab);
    // What the window manager's settings bound as the input agent heard
    // that the window agent is away.
    std::vector<std::optional<std::string>> windowManagersWhenHeard;
    agents.input->heardWindowAgentAway = [&](bool away) {
        if (away)
            windowManagersWhenHeard.push_back(keys().storedValue("switch-applications"));
    };

    agents.launch.crash(windowLabel);
    agents.launch.setRefusesToStart(windowLabel, true);
    world.app.scheduler.advance(platform::seconds(20));
    ASSERT_TRUE(world.runtime->model().windowAgentAway.get());
    ASSERT_FALSE(windowManagersWhenHeard.empty()) << "told at last";
    EXPECT_EQ(windowManagersWhenHeard.front(), std::nullopt) << "the window manager held Alt+Tab before";

    app.applicationWillTerminate();
    EXPECT_FALSE(keepsOriginals());
}

// The input agent's keys take two seconds to follow what it is sent. After
// a pause, and when Windows mode is switched on, the window manager gives up
// Alt+Tab and the snap keys only once the input agent has said it holds
// them again: at no moment does neither of them answer Alt+Tab.
TEST_F(WindowManagerKeysTest, AfterAPauseOrWithWindowsModeSwitchedOnTheWindowManagerGivesUpOnlyWhatTheInputAgentHolds)
{
    auto& agents = world.app.agents;
    auto& scheduler = world.app.scheduler;
    world.writeConfig(windowsMode);
    agents.startBoth();
    const platform::Duration following = platform::seconds(2);
    agents.input->windowAgentAwayDelay = following;
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    VantrelSettingsModel& model = world.runtime->model();
    scheduler.advance(following * 2);
    ASSERT_EQ(keys().storedValue("switch-applications"), superTab);
    const std::size_t heard = agents.input->windowAgentAwayStates.size();

    model.setRuntimePaused(true);
    scheduler.advance(platform::seconds(0.1));
    EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt) << "the window manager's while paused";
    model.setRuntimePaused(false);
    scheduler.advance(following - platform::seconds(0.1));
    EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt) << "not before the input agent holds it";
    scheduler.advance(platform::seconds(0.2));
    EXPECT_EQ(keys().storedValue("switch-applications"), superTab);
    EXPECT_GT(agents.input->windowAgentAwayStates.size(), heard) << "asked again after the resume";

    model.setWindowsMode(false);
    scheduler.advance(platform::seconds(1));
    EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt);
    model.setWindowsMode(true);
    scheduler.advance(VantrelSettingsModel::saveDelay + following - platform::seconds(0.1));
    EXPECT_EQ(keys().storedValue("switch-applications"), std::nullopt) << "not before the input agent holds it";
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), std::nullopt);
    scheduler.advance(platform::seconds(0.2));
    EXPECT_EQ(keys().storedValue("switch-applications"), superTab);
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), "");

    app.applicationWillTerminate();
    EXPECT_FALSE(keepsOriginals());
}

// An input agent of a build that knows nothing of the window agent's
// absence refuses to hear of it and takes the switcher's and the snap keys'
// chords whenever it runs: the window manager gives them up to it as it
// always did, also while the window agent is away.
TEST_F(WindowManagerKeysTest, AnInputAgentThatRefusesToHearOfTheWindowAgentHasItsChordsAsBefore)
{
    const std::string windowLabel(windowAgentEntry.label);
    auto& agents = world.app.agents;
    world.writeConfig(windowsMode);
    agents.startBoth();
    agents.launch.crash(windowLabel);
    agents.launch.setRefusesToStart(windowLabel, true);
    agents.input->refusesWindowAgentAway = true;
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    world.app.scheduler.advance(platform::seconds(1));
    ASSERT_TRUE(world.runtime->model().windowAgentAway.get());
    EXPECT_EQ(keys().storedValue("switch-applications"), superTab);
    EXPECT_EQ(keys().storedValue("toggle-tiled-left"), "");

    app.applicationWillTerminate();
    EXPECT_FALSE(keepsOriginals());
}

TEST_F(WindowManagerKeysTest, TheApplicationsStatusSaysWhenTheDesktopCannotBeAdjusted)
{
    keys().setAdjustable(false);
    world.writeConfig(windowsMode);
    world.app.agents.startBoth();
    VantrelApp& app = world.makeShell();
    app.finishLaunching();
    world.app.scheduler.advance(platform::seconds(1));
    EXPECT_EQ(world.runtime->model().lastError.get(), "The window manager's shortcuts cannot be changed on this desktop.");
}

} // namespace
} // namespace tervalin::app
