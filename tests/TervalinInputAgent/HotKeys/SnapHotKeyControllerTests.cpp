// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/HotKeys/SnapHotKeyController.h"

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
using vantrel::core::EffectiveConfig;
using vantrel::core::KeyboardModifiers;

// Plays scripted key events through a simulated tap into the snap controller, then checks two
// results: which events were swallowed, and which requests the fake window agent received. The tap
// runs on a real thread and takes a fresh copy of the configuration for each event, while requests
// wait on a virtual scheduler until the test runs it. Table rows cover one configuration each; the
// separate tests change it between key-down and key-up, or stop before the queue runs. Expected
// requests are compared as text, so the helpers must produce exactly what describe() does.
std::string snap(const char* direction, bool acrossDisplays)
{
    // For example, snap("right", true) ends in {"direction":"right","moveAcrossDisplay":true}.
    // Field order and the lack of spaces count, since the comparison is on whole strings.
    return std::string("snapFocusedWindowData:reply: {\"direction\":\"") + direction
        + "\",\"moveAcrossDisplay\":" + (acrossDisplays ? "true" : "false") + "}";
}
const std::string snapLayouts = "showSnapLayouts:";

// The vertical arrows need longer names: a constant called down or up here would hide the event
// builders that the table calls.
constexpr std::int64_t left = 123;
constexpr std::int64_t right = 124;
constexpr std::int64_t downArrow = 125;
constexpr std::int64_t upArrow = 126;
constexpr std::int64_t z = 6;

void unchanged(EffectiveConfig&) {}

// Only the named options on; every other snapping option off.
std::function<void(EffectiveConfig&)> onlyOptions(bool edge, bool corner, bool dragTop, bool layouts, bool crossDisplay,
                                                  bool assist = false)
{
    // Captures by value because the returned function is kept in the table and called long after
    // these parameters are gone.
    return [=](EffectiveConfig& cfg) {
        cfg.snapping.edgeSnap = edge;
        cfg.snapping.cornerSnap = corner;
        cfg.snapping.dragTopMaximize = dragTop;
        cfg.snapping.snapLayouts = layouts;
        cfg.snapping.crossDisplayMove = crossDisplay;
        cfg.snapping.snapAssist = assist;
    };
}

// swallowed needs one entry per input event, while windowAgentCalls has one per request: four full
// presses give eight entries but four calls.
struct SnapCase {
    std::string name;
    std::function<void(EffectiveConfig&)> configure;
    std::vector<InputEvent> input;
    std::vector<bool> swallowed;
    std::vector<std::string> windowAgentCalls;
};

// Built at start-up from the strings above, so snapLayouts must stay defined before it. Shift
// normally turns a Left or Right chord into a move across displays, but when the tiling modifiers
// already hold Shift, the same Command-Shift-Right is the plain chord and expects
// moveAcrossDisplay false.
const std::vector<SnapCase> cases{
    {"CommandArrowsSnapTheFocusedWindowAndSwallowTheirKeyUps", unchanged,
     {down(left, cmd), up(left, cmd), down(right, cmd), up(right, cmd), down(upArrow, cmd), up(upArrow, cmd),
      down(downArrow, cmd), up(downArrow, cmd)},
     {true, true, true, true, true, true, true, true},
     {snap("left", false), snap("right", false), snap("up", false), snap("down", false)}},
    {"ShiftAddedMovesOntoTheNeighbouringDisplay", unchanged,
     {down(right, cmd | shift), up(right, cmd | shift), down(left, cmd | shift), up(left, cmd | shift),
      down(upArrow, cmd | shift)},
     {true, true, true, true, false}, {snap("right", true), snap("left", true)}},
    {"ShiftedArrowPassesWhenMovingAcrossDisplaysIsOff", onlyOptions(true, true, true, true, false),
     {down(right, cmd | shift), up(right, cmd | shift)}, {false, false}, {}},
    {"FnHeldWithTheChordStillMatches", unchanged,
     {down(left, cmd | fn), up(left, cmd | fn), down(right, cmd | shift | fn)}, {true, true, true},
     {snap("left", false), snap("right", true)}},
    {"TilingModifiersWithZToggleSnapLayouts", unchanged, {down(z, cmd), up(z, cmd), down(z, cmd | shift)},
     {true, true, false}, {snapLayouts}},
    {"ZPassesWhenSnapLayoutsIsOff", onlyOptions(true, true, true, false, true), {down(z, cmd), up(z, cmd)},
     {false, false}, {}},
    {"UpPassesAndDownSnapsWithEdgeSnapAlone", onlyOptions(true, false, false, false, false),
     {down(upArrow, cmd), up(upArrow, cmd), down(downArrow, cmd), up(downArrow, cmd)}, {false, false, true, true},
     {snap("down", false)}},
    {"SnapAssistAloneOffersNoHotKey", onlyOptions(false, false, false, false, false, true),
     {down(left, cmd), up(left, cmd), down(downArrow, cmd), down(z, cmd)}, {false, false, false, false}, {}},
    {"OtherModifiersOrKeysPass", unchanged,
     {down(left, cmd | opt), up(left, cmd | opt), down(left), down(0, cmd), up(0, cmd)},
     {false, false, false, false, false}, {}},
    {"ConfiguredTilingModifiersReplaceCommand",
     [](EffectiveConfig& cfg) { cfg.snapping.tilingModifiers = KeyboardModifiers::control() | KeyboardModifiers::option(); },
     {down(left, cmd), down(left, ctrl | opt), up(left, ctrl | opt), down(right, ctrl | opt | shift)},
     {false, true, true, true}, {snap("left", false), snap("right", true)}},
    {"TilingModifiersHoldingShiftNeverMoveAcrossDisplays",
     [](EffectiveConfig& cfg) { cfg.snapping.tilingModifiers = KeyboardModifiers::command() | KeyboardModifiers::shift(); },
     {down(right, cmd | shift), up(right, cmd | shift)}, {true, true}, {snap("right", false)}},
    {"NothingSnapsWhileTheKillSwitchIsEngaged", [](EffectiveConfig& cfg) { cfg.killSwitchEngaged = true; },
     {down(left, cmd), up(left, cmd), down(z, cmd)}, {false, false, false}, {}},
    {"NothingSnapsWhileTheWindowAgentIsAway", [](EffectiveConfig& cfg) { cfg.windowAgentAway = true; },
     {down(left, cmd), up(left, cmd), down(right, cmd | shift), down(z, cmd)}, {false, false, false, false}, {}},
};

class SnapWorld {
protected:
    HotKeyWorld world;
    // Takes the scheduler and line factory from world, which must therefore be declared, and so
    // constructed, first.
    SnapHotKeyController controller{world.scheduler, world.windowAgentLines};

    void install()
    {
        world.installTap([this](InputEventType type, InputEvent& event, const EffectiveConfig& cfg) {
            return controller.handle(type, event, cfg);
        });
    }
};

class SnapTable : public ::testing::TestWithParam<SnapCase>, protected SnapWorld {};
// Googletest does not let one fixture serve both TEST_P and TEST_F, hence two classes over the
// same SnapWorld.
class SnapTest : public ::testing::Test, protected SnapWorld {};

TEST_P(SnapTable, SwallowsAndRequestsAsExpected)
{
    const auto& scenario = GetParam();
    world.changeConfig(scenario.configure);
    install();

    world.play(scenario.input);

    EXPECT_EQ(world.swallowed(), scenario.swallowed);
    EXPECT_EQ(world.windowAgentCalls(), scenario.windowAgentCalls);
}

INSTANTIATE_TEST_SUITE_P(Scripts, SnapTable, ::testing::ValuesIn(cases),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(SnapTest, KeyUpOfASnapIsSwallowedAfterTheKillSwitchEngaged)
{
    install();
    // Leaves the key held, so the controller still owes a swallowed key-up when the configuration
    // changes.
    world.play({down(left, cmd)});
    world.changeConfig([](EffectiveConfig& cfg) { cfg.killSwitchEngaged = true; });
    world.play({up(left, cmd), down(left, cmd), up(left, cmd)});

    // Records add up over both plays: the first press is swallowed whole, the next passes whole.
    // The outer parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(world.swallowed(), (std::vector{true, true, false, false}));
    EXPECT_EQ(world.windowAgentCalls(), std::vector{snap("left", false)});
}

TEST_F(SnapTest, RequestsAreSentFromTheQueueNotTheTapThread)
{
    install();
    // Uses send and not play, because play would also run the scheduler and hide whether the tap
    // thread had sent the requests itself.
    world.input.send({down(left, cmd), down(z, cmd)});
    ASSERT_TRUE(world.input.waitUntilIdle(waitLimit));
    EXPECT_TRUE(world.windowAgentCalls().empty());

    // Runs the queued work, after which both requests appear in the order of their key-downs.
    world.scheduler.runUntilIdle();
    EXPECT_EQ(world.windowAgentCalls(), (std::vector{snap("left", false), snapLayouts}));
}

} // namespace
} // namespace tervalin::input_agent
