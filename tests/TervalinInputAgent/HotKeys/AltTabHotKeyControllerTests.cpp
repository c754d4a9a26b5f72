// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/HotKeys/AltTabHotKeyController.h"

#include "tests/TervalinInputAgent/HotKeys/HotKeyTestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tervalin::input_agent {
namespace {

using namespace testing;
using platform::InputEvent;
using platform::InputEventType;
using vantrel::core::AltTabStyle;
using vantrel::core::EffectiveConfig;

// Plays keyboard scripts through a simulated tap and checks two results: which events were
// swallowed, and which switcher requests reached the window agent, in order. The controller judges
// each event on the tap thread with the configuration of that moment, and puts its requests in a
// queue that runs later in virtual time. A Tab with the held modifier opens a session or steps it,
// letting go of the modifier commits it, and Escape or a closed gate cancels it. Table cases cover
// the key sequences; the single tests cover the queue and sessions that end early.
const std::string showForward = "showAltTabWithReverse:reply: false";
const std::string showBack = "showAltTabWithReverse:reply: true";
// Commit and cancel carry no argument, unlike the two show requests, whose true or false is the
// direction.
const std::string commit = "commitAltTab:";
const std::string cancel = "cancelAltTab:";

// Virtual key codes name keys and not characters, and 0 is a real key, the letter A, so it cannot
// stand for "no key".
constexpr std::int64_t tab = 48;
constexpr std::int64_t escape = 53;
constexpr std::int64_t left = 123;
constexpr std::int64_t right = 124;
constexpr std::int64_t downArrow = 125;
constexpr std::int64_t upArrow = 126;
constexpr std::int64_t letterA = 0;

// Gives cases without a change something to call, since calling an empty std::function throws.
void unchanged(EffectiveConfig&) {}
void captureCommandTab(EffectiveConfig& cfg) { cfg.altTab.captureCmdTab = true; }

// `swallowed` has one entry for each input event in the same order, key-ups and modifier changes
// included. `windowAgentCalls` is the complete list, so an extra request fails the case as surely
// as a missing one.
struct AltTabCase {
    std::string name;
    std::function<void(EffectiveConfig&)> configure;
    std::vector<InputEvent> input;
    std::vector<bool> swallowed;
    std::vector<std::string> windowAgentCalls;
};

// A swallowed key press takes its release with it, even after the session has ended: in the Escape
// case the key-up of Escape is swallowed although the cancel has gone out. Modifier changes pass
// in every script, so applications keep a true view of the held keys. In the arrow case Tab opens
// with a forward request, left and up each step back, right and down each step forward, and the
// release commits once.
const std::vector<AltTabCase> cases{
    {"OptionTabTabTabThenReleaseShowsThriceAndCommitsOnce", unchanged,
     {flagsChanged(opt), down(tab, opt), up(tab, opt), down(tab, opt), up(tab, opt), down(tab, opt), up(tab, opt),
      flagsChanged(0)},
     {false, true, true, true, true, true, true, false}, {showForward, showForward, showForward, commit}},
    {"ShiftTabStepsBackAndAutoRepeatedTabsStepAgain", unchanged,
     {down(tab, opt | shift), key(tab, true, opt | shift, true), up(tab, opt | shift), flagsChanged(0)},
     {true, true, true, false}, {showBack, showBack, commit}},
    {"ArrowKeysStepWhileASessionRuns", unchanged,
     {down(tab, opt), up(tab, opt), down(left, opt), down(upArrow, opt), down(right, opt), down(downArrow, opt),
      up(left, opt), up(upArrow, opt), up(right, opt), up(downArrow, opt), flagsChanged(0)},
     {true, true, true, true, true, true, true, true, true, true, false},
     {showForward, showBack, showBack, showForward, showForward, commit}},
    {"EscapeCancelsAndTheLaterReleaseSendsNothing", unchanged,
     {down(tab, opt), up(tab, opt), down(escape, opt), up(escape, opt), flagsChanged(0)},
     {true, true, true, true, false}, {showForward, cancel}},
    {"ArrowsAndEscapeWithoutASessionPassThrough", unchanged,
     {down(left, opt), up(left, opt), down(escape), up(escape), flagsChanged(0)}, {false, false, false, false, false},
     {}},
    {"OtherKeysPassDuringASessionAndLeaveItOpen", unchanged,
     {down(tab, opt), down(letterA, opt), up(letterA, opt), up(tab, opt), flagsChanged(opt | shift),
      flagsChanged(opt), flagsChanged(0)},
     {true, false, false, true, false, false, false}, {showForward, commit}},
    {"ControlOptionTabCountsAsTheOptionChord", unchanged, {down(tab, ctrl | opt), up(tab, ctrl | opt), flagsChanged(ctrl)},
     {true, true, false}, {showForward, commit}},
    {"CommandTabBelongsToTheSystemUnlessCaptured", unchanged, {down(tab, cmd), up(tab, cmd), flagsChanged(0)},
     {false, false, false}, {}},
    {"CapturedCommandTabIsHeldByCommandAlone", captureCommandTab,
     {down(tab, cmd), up(tab, cmd), flagsChanged(cmd | opt), flagsChanged(cmd), down(tab, opt | cmd),
      up(tab, opt | cmd), flagsChanged(0)},
     {true, true, false, false, true, true, false}, {showForward, showForward, commit}},
    // The desktop's own switcher answers Alt+Tab then: nothing of the chord,
    // its repeats, its arrows or Escape is ours, whichever style it is.
    {"OverviewStyleLeavesAltTabToTheDesktop",
     [](EffectiveConfig& cfg) { cfg.altTab.style = AltTabStyle::missionControl; },
     {down(tab, opt), key(tab, true, opt, true), down(right, opt), up(right, opt), down(escape, opt),
      up(escape, opt), up(tab, opt), flagsChanged(0)},
     {false, false, false, false, false, false, false, false}, {}},
    {"AppWindowsStyleLeavesAltTabAndACapturedSuperTabToTheDesktop",
     [](EffectiveConfig& cfg) {
         cfg.altTab.style = AltTabStyle::appExpose;
         // Turned on so that the passing Command+Tab is due to the style and not to a missing
         // capture setting.
         cfg.altTab.captureCmdTab = true;
     },
     {down(tab, opt | shift), up(tab, opt | shift), down(tab, cmd), up(tab, cmd), flagsChanged(0)},
     {false, false, false, false, false}, {}},
    {"DisabledAltTabLetsTheChordThrough", [](EffectiveConfig& cfg) { cfg.altTab.enabled = false; },
     {down(tab, opt), up(tab, opt), flagsChanged(0)}, {false, false, false}, {}},
    // Nobody would show the switcher: the window manager's Alt+Tab answers.
    {"AWindowAgentAwayLeavesAltTabToTheDesktop", [](EffectiveConfig& cfg) { cfg.windowAgentAway = true; },
     {down(tab, opt | shift), up(tab, opt | shift), down(tab, opt), up(tab, opt), flagsChanged(0)},
     {false, false, false, false, false}, {}},
};

// Holds what the plain and the parameterised fixtures share, because TEST_F and TEST_P need
// different gtest bases.
class AltTabWorld {
protected:
    HotKeyWorld world;
    // Must follow `world`, whose scheduler and window agent lines it is built from.
    AltTabHotKeyController controller{world.scheduler, world.windowAgentLines};

    void install()
    {
        // The controller's own answer is returned to the tap, so the recorded swallowing is its
        // decision.
        world.installTap([this](InputEventType type, InputEvent& event, const EffectiveConfig& cfg) {
            return controller.handle(type, event, cfg);
        });
    }
};

class AltTabTable : public ::testing::TestWithParam<AltTabCase>, protected AltTabWorld {};
class AltTabTest : public ::testing::Test, protected AltTabWorld {};

TEST_P(AltTabTable, SwallowsAndRequestsAsExpected)
{
    const auto& scenario = GetParam();
    // Set before the first event is played, so the whole script runs under one configuration.
    world.changeConfig(scenario.configure);
    install();

    world.play(scenario.input);

    EXPECT_EQ(world.swallowed(), scenario.swallowed);
    EXPECT_EQ(world.windowAgentCalls(), scenario.windowAgentCalls);
}

INSTANTIATE_TEST_SUITE_P(Scripts, AltTabTable, ::testing::ValuesIn(cases),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(AltTabTest, RequestsLeaveTheTapAtOnceAndReachTheWindowAgentInKeyOrderFromTheQueue)
{
    install();
    // Sent without `play`, which would also run the queue and hide when the requests leave. The
    // second Tab comes without a release in between and adds Shift, so it steps back.
    world.input.send({down(tab, opt), down(tab, opt | shift), flagsChanged(0)});
    // Makes the emptiness check below meaningful: by then all three events have passed through the
    // tap.
    ASSERT_TRUE(world.input.waitUntilIdle(waitLimit));
    EXPECT_TRUE(world.windowAgentCalls().empty()); // queued, not sent from the tap thread

    world.scheduler.runUntilIdle();
    EXPECT_EQ(world.windowAgentCalls(), (std::vector{showForward, showBack, commit}));
}

// Each `close` changes one setting, so every gate is shown to end a session by itself.
struct GateCase {
    std::string name;
    std::function<void(EffectiveConfig&)> close;
};

class AltTabGateTest : public ::testing::TestWithParam<GateCase>, protected AltTabWorld {};

// A session the gate ends must not leave the switcher on screen: the window
// agent is told to cancel, the Tab's key-up is still swallowed, and the
// later release commits nothing.
TEST_P(AltTabGateTest, SessionEndedByTheGateIsCancelledOnTheWindowAgent)
{
    install();
    world.play({down(tab, opt)});
    // The controller is handed the configuration along with an event, so it meets the closed gate
    // at the Tab's key-up in the next script.
    world.changeConfig(GetParam().close);
    world.play({up(tab, opt), flagsChanged(0)});

    // The key-up is swallowed even though the gate is closed, because the application never saw
    // the matching press.
    EXPECT_EQ(world.swallowed(), (std::vector{true, true, false}));
    EXPECT_EQ(world.windowAgentCalls(), (std::vector{showForward, cancel}));
}

INSTANTIATE_TEST_SUITE_P(Gates, AltTabGateTest,
                         ::testing::Values(GateCase{"KillSwitchEngaged",
                                                    [](EffectiveConfig& cfg) { cfg.killSwitchEngaged = true; }},
                                           GateCase{"WindowsModeOff",
                                                    [](EffectiveConfig& cfg) { cfg.windowsMode = false; }},
                                           GateCase{"AltTabOff",
                                                    [](EffectiveConfig& cfg) { cfg.altTab.enabled = false; }},
                                           GateCase{"AltTabGivenToTheDesktop",
                                                    [](EffectiveConfig& cfg) {
                                                        cfg.altTab.style = AltTabStyle::missionControl;
                                                    }},
                                           GateCase{"WindowAgentAway",
                                                    [](EffectiveConfig& cfg) { cfg.windowAgentAway = true; }}),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(AltTabTest, DroppedSessionsEachCancelOnceOnTheWindowAgent)
{
    install();
    world.play({down(tab, opt)});
    world.changeConfig([](EffectiveConfig& cfg) { cfg.killSwitchEngaged = true; });
    // The key-up meets the kill switch and cancels the first session. The Tab after it passes
    // through, and neither it nor the release sends a second cancel.
    world.play({up(tab, opt), down(tab, opt), flagsChanged(0)});
    world.setConfig(windowsConfig());
    // Option is not released here, so the session stays open and the Tab of the next script steps
    // it instead of opening another.
    world.play({down(tab, opt), up(tab, opt)});
    world.play({down(tab, opt)});
    world.changeConfig([](EffectiveConfig& cfg) { cfg.altTab.style = AltTabStyle::missionControl; });
    // This Tab finds the style changed: it cancels the open session and goes to the application,
    // although the press before it was swallowed and had no release.
    world.play({down(tab, opt), up(tab, opt), flagsChanged(0)});

    // Five requests from two sessions: show and cancel for the first, then two shows and one
    // cancel for the second. No commit appears, since both had ended before their modifier was
    // released.
    EXPECT_EQ(world.windowAgentCalls(), (std::vector{showForward, cancel, showForward, showForward, cancel}));
    // The press that found Alt+Tab the desktop's reached the application:
    // so does its release.
    EXPECT_EQ(world.swallowed(), (std::vector{true, true, false, false, true, true, true, false, false, false}));
}

} // namespace
} // namespace tervalin::input_agent
