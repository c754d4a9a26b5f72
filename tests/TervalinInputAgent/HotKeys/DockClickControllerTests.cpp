// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/HotKeys/DockClickController.h"

#include "tests/TervalinInputAgent/HotKeys/HotKeyTestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tervalin::input_agent {
namespace {

using namespace testing;
using platform::AccessibilityFrame;
using platform::InputEvent;
using platform::InputEventType;
using platform::RunningApplication;
using platform::SimAccessibilityAttributes;
using vantrel::core::EffectiveConfig;
using vantrel::core::TaskbarClickBehavior;
namespace json = platform::json;

// Clicks on a simulated Dock and checks when a click on the front application's own icon asks the
// window agent to minimise it. The controller follows the mouse events on the tap thread and lets
// them all through; the costly part, reading the Dock's Accessibility tree, waits in a queue. A
// request needs a plain click, an application icon that belongs to the front application, and a
// window of that application on screen. The fixture sets up a world where all of this holds, and
// each case takes one condition away or varies it. The last table calls the window check directly
// with hand-made lists.
const RunningApplication dockApp{"com.apple.dock", "Dock", 50};
const RunningApplication editor{"com.example.editor", "Editor", 42};
const RunningApplication preview{"com.apple.Preview", "Preview", 43};

// Icons along the bottom of a 1440 by 900 display, 48 points each.
constexpr platform::InputPoint onEditor{124, 874};
// Each icon point is the centre of its icon: Preview's starts at x 160 and y 850 and is 48 points
// wide and high, which gives 184 and 874.
constexpr platform::InputPoint onPreview{184, 874};
constexpr platform::InputPoint onDownloads{244, 874};
constexpr platform::InputPoint onTrash{304, 874};
// Inside the editor's window, which covers x 200 to 840 and y 100 to 580, and well away from the
// Dock.
constexpr platform::InputPoint inEditorWindow{400, 300};

// Builds the exact text a request is compared with, so key order and spacing count. `behavior`
// goes in without escaping and has to be a plain word.
std::string minimize(const char* behavior)
{
    // The raw string ends with the opening quote of the value, and the last piece closes it.
    return std::string(R"(dockMinimizeData:reply: {"bundleID":"com.example.editor","clickBehavior":")") + behavior
        + "\"}";
}

// Puts the modifiers on both the press and the release, with no drag between them.
std::vector<InputEvent> click(platform::InputPoint at, std::uint64_t flags = 0)
{
    return {mouse(InputEventType::leftMouseDown, at.x, at.y, flags), mouse(InputEventType::leftMouseUp, at.x, at.y, flags)};
}

// Joins scripts in playing order. `first` is a copy, so the operands stay as they were and several
// clicks can be chained.
std::vector<InputEvent> operator+(std::vector<InputEvent> first, const std::vector<InputEvent>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

SimAccessibilityAttributes dockItem(const char* subrole, const char* title, double x)
{
    return {{"AXRole", std::string("AXDockItem")},
            {"AXSubrole", std::string(subrole)},
            {"AXTitle", std::string(title)},
            {"AXPosition", platform::AccessibilityPoint{x, 850}},
            {"AXSize", platform::AccessibilitySize{48, 48}}};
}

void unchanged(EffectiveConfig&) {}

// The Dock with its icons, the editor in front with a window on screen.
class DockWorld {
protected:
    HotKeyWorld world;
    // Built from parts of `world`, which therefore has to be declared first.
    std::shared_ptr<DockClickController> controller = DockClickController::create(
        world.scheduler, world.windowAgentLines, world.workspace, world.accessibility, world.windowServer);
    std::int64_t editorWindow = 0;

    DockWorld()
    {
        world.workspace.launch(dockApp);
        world.workspace.launch(preview);
        // Comes after the launches and puts the editor in front; Preview keeps running behind it,
        // so a click on its icon tests an application that is not in front.
        world.workspace.activate(editor);
        addDock(dockApp.processIdentifier);
        // Large enough and on screen, so the default world passes the window check. Without a
        // window the click on the editor's icon would send nothing.
        editorWindow = world.windowServer.open({.ownerPID = editor.processIdentifier, .ownerName = "Editor",
                                                .x = 200, .y = 100, .width = 640, .height = 480});
    }

    // Takes the process as an argument because a restarted Dock needs the same icons under a new
    // one.
    void addDock(pid_t pid)
    {
        auto dock = world.accessibility.addApplication(pid, "Dock");
        auto list = world.accessibility.addElement(
            dock, {{"AXRole", std::string("AXList")},
                   {"AXPosition", platform::AccessibilityPoint{0, 840}},
                   {"AXSize", platform::AccessibilitySize{1440, 60}}});
        // Items are 48 points wide and start 60 apart, which leaves gaps of 12, so no test point
        // lies on two icons. The subrole separates applications from the stack and the Trash.
        world.accessibility.addElement(list, dockItem("AXApplicationDockItem", "Editor", 100));
        world.accessibility.addElement(list, dockItem("AXApplicationDockItem", "Preview", 160));
        world.accessibility.addElement(list, dockItem("AXFolderDockItem", "Downloads", 220));
        world.accessibility.addElement(list, dockItem("AXTrashDockItem", "Trash", 280));
    }

    void install()
    {
        world.installTap([this](InputEventType type, InputEvent& event, const EffectiveConfig& cfg) {
            controller->handle(type, event, cfg);
            // The controller only watches; passing the event on leaves the Dock's own reaction to
            // a click in place.
            return false;
        });
    }
};

struct DockClickCase {
    std::string name;
    std::function<void(EffectiveConfig&)> configure;
    // Changes the world of one case, such as its windows or its front application, before the tap
    // is installed.
    std::function<void(HotKeyWorld&)> arrange;
    std::vector<InputEvent> input;
    std::vector<std::string> windowAgentCalls;
};

void nothingMore(HotKeyWorld&) {}

// In the drag case the first press moves 6 points and comes back, which still spoils the click,
// and the second is released 6 points lower. The third moves 3 across and 4 down, a distance of
// exactly 5, and counts. In the modifier case three clicks give one request, the one with Shift.
const std::vector<DockClickCase> cases{
    {"PlainClickOnTheFrontApplicationsOwnIconMinimisesIt", unchanged, nothingMore, click(onEditor),
     {minimize("minimizeFocused")}},
    {"ConfiguredBehaviourTravelsWithTheRequest",
     [](EffectiveConfig& cfg) { cfg.dock.clickBehavior = TaskbarClickBehavior::minimizeAll; }, nothingMore,
     click(onEditor), {minimize("minimizeAll")}},
    {"CommandOrControlClickSendsNothingWhileShiftClickCounts", unchanged, nothingMore,
     click(onEditor, cmd) + click(onEditor, ctrl) + click(onEditor, shift), {minimize("minimizeFocused")}},
    {"DragBeyondFivePointsSendsNothingButJitterWithinThemStillClicks", unchanged, nothingMore,
     {mouse(InputEventType::leftMouseDown, 124, 874), mouse(InputEventType::leftMouseDragged, 130, 874),
      mouse(InputEventType::leftMouseUp, 124, 874), mouse(InputEventType::leftMouseDown, 124, 874),
      mouse(InputEventType::leftMouseUp, 124, 880), mouse(InputEventType::leftMouseDown, 124, 874),
      mouse(InputEventType::leftMouseDragged, 127, 878), mouse(InputEventType::leftMouseUp, 127, 878)},
     {minimize("minimizeFocused")}},
    {"ClickOnAnotherApplicationsIconOrAStackOrTheTrashSendsNothing", unchanged, nothingMore,
     click(onPreview) + click(onDownloads) + click(onTrash) + click(inEditorWindow), {}},
    {"FrontApplicationWithOnlySmallOrHiddenWindowsIsLeftAlone", unchanged,
     [](HotKeyWorld& world) {
         // Hides the window the fixture opened for the editor. `arrange` receives the inner world
         // alone and so cannot read `editorWindow`.
         world.windowServer.setOnScreen(1, false);
         // One point under the minimum width of 80; the height alone would be enough.
         world.windowServer.open({.ownerPID = editor.processIdentifier, .width = 79, .height = 300});
         // Big enough, but not on layer 0, where ordinary windows are.
         world.windowServer.open({.ownerPID = editor.processIdentifier, .layer = 3, .width = 300, .height = 300});
     },
     click(onEditor), {}},
    {"NoApplicationInFrontSendsNothing", unchanged,
     [](HotKeyWorld& world) { world.workspace.terminate(editor.processIdentifier); }, click(onEditor), {}},
    {"SwitchedOffSendsNothing",
     [](EffectiveConfig& cfg) { cfg.dock.clickToMinimize = false; }, nothingMore, click(onEditor), {}},
    {"KillSwitchEngagedSendsNothing", [](EffectiveConfig& cfg) { cfg.killSwitchEngaged = true; }, nothingMore,
     click(onEditor), {}},
};

class DockClickTable : public ::testing::TestWithParam<DockClickCase>, protected DockWorld {};
class DockClickTest : public ::testing::Test, protected DockWorld {};

TEST_P(DockClickTable, RequestsAMinimiseOnlyForAPlainClickOnTheFrontApplicationsIcon)
{
    const auto& scenario = GetParam();
    world.changeConfig(scenario.configure);
    scenario.arrange(world);
    install();

    world.play(scenario.input);

    EXPECT_EQ(world.windowAgentCalls(), scenario.windowAgentCalls);
    // The expected list is as long as the script, so it also proves that every event came through
    // the tap.
    EXPECT_EQ(world.swallowed(), std::vector<bool>(scenario.input.size(), false)); // the Dock gets every click
}

INSTANTIATE_TEST_SUITE_P(Scripts, DockClickTable, ::testing::ValuesIn(cases),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(DockClickTest, RestartedDockIsFoundAgainByItsNewProcess)
{
    install();
    world.play(click(onEditor));

    // The Accessibility tree and the list of running applications are separate simulations, and
    // the Dock has to leave both.
    world.accessibility.terminateApplication(dockApp.processIdentifier);
    world.workspace.terminate(dockApp.processIdentifier);
    world.play(click(onEditor)); // no Dock: nothing

    const RunningApplication restarted{"com.apple.dock", "Dock", 51};
    world.workspace.launch(restarted);
    addDock(restarted.processIdentifier);
    world.play(click(onEditor));

    // Three clicks and two requests: the middle one found no Dock. A controller that held on to
    // process 50 would miss the last click.
    EXPECT_EQ(world.windowAgentCalls(), (std::vector{minimize("minimizeFocused"), minimize("minimizeFocused")}));
}

TEST_F(DockClickTest, DockQueriesAreBoundedAndASlowDockEndsTheCheckSilently)
{
    install();
    // Longer than the controller is willing to wait, so the check gives up and no request follows.
    world.accessibility.setResponseDelay(world.accessibility.applicationElement(dockApp.processIdentifier),
                                         platform::seconds(1.0));
    world.play(click(onEditor));

    EXPECT_TRUE(world.windowAgentCalls().empty());
    const auto queries = world.accessibility.queries();
    // Keeps the loop below from passing on an empty log.
    ASSERT_FALSE(queries.empty());
    for (const auto& query : queries)
        EXPECT_EQ(query.timeout, DockClickController::dockMessagingTimeout);
}

TEST_F(DockClickTest, AccessibilityAndTheWindowListStayOffTheTapThread)
{
    install();
    // Sent without running the queue, so whatever is logged before the scheduler runs was done on
    // the tap thread.
    world.input.send(click(onEditor));
    ASSERT_TRUE(world.input.waitUntilIdle(waitLimit));
    EXPECT_TRUE(world.accessibility.queries().empty());

    world.scheduler.runUntilIdle();
    EXPECT_EQ(world.windowAgentCalls(), std::vector{minimize("minimizeFocused")});
}

// The window server's list is loosely typed; whatever cannot be read as a
// list of dictionaries rules nothing out, and entries of the wrong kind do
// not count as windows.
struct WindowListCase {
    std::string name;
    // Empty when the window server gives no list at all, which is not the same as a list without
    // windows: the first counts as visible, the second does not.
    std::optional<json::Value> list;
    bool visible;
};

// Accepts any JSON value for each field, so that a case can supply one of the wrong type.
json::Value window(json::Value owner, json::Value layer, json::Value bounds)
{
    return json::Object{{"ownerPID", std::move(owner)}, {"layer", std::move(layer)}, {"bounds", std::move(bounds)}};
}
// Includes the origin because bounds without X and Y are not accepted as a rectangle, as the last
// case shows.
json::Value rect(double width, double height)
{
    return json::Object{{"X", 0}, {"Y", 0}, {"Width", width}, {"Height", height}};
}

const std::vector<WindowListCase> windowLists{
    {"NoList", std::nullopt, true},
    {"NotAList", json::Value(json::Object{}), true},
    {"AnEntryThatIsNoDictionary", json::Value(json::Array{window(42, 0, rect(640, 480)), json::Value(7)}), true},
    {"EmptyList", json::Value(json::Array{}), false},
    {"OrdinaryWindow", json::Value(json::Array{window(42, 0, rect(640, 480))}), true},
    {"ExactlyEightyByEighty", json::Value(json::Array{window(42, 0, rect(80, 80))}), true},
    {"OwnerGivenAsAWholeDouble", json::Value(json::Array{window(42.0, 0, rect(640, 480))}), true},
    {"TooNarrow", json::Value(json::Array{window(42, 0, rect(79.5, 480))}), false},
    {"AnotherOwner", json::Value(json::Array{window(43, 0, rect(640, 480))}), false},
    {"OwnerBeyondThirtyTwoBits", json::Value(json::Array{window(42 + 4294967296LL, 0, rect(640, 480))}), false},
    {"OwnerAsText", json::Value(json::Array{window("42", 0, rect(640, 480))}), false},
    {"PanelLayer", json::Value(json::Array{window(42, 8, rect(640, 480))}), false},
    {"LayerMissing", json::Value(json::Array{json::Object{{"ownerPID", 42}, {"bounds", rect(640, 480)}}}), false},
    {"BoundsNotARectangle",
     json::Value(json::Array{window(42, 0, json::Object{{"Width", 640}, {"Height", 480}}),
                             window(42, 0, json::Value("640x480"))}),
     false},
};

class VisibleWindowTable : public ::testing::TestWithParam<WindowListCase>, protected DockWorld {};

TEST_P(VisibleWindowTable, ReadsTheLooselyTypedWindowList)
{
    // Replaces the whole list, so the window opened by the fixture cannot make a case pass.
    world.windowServer.answerWith(GetParam().list);
    // Called straight from the test, with no tap or queue involved; the owner looked for is
    // process 42.
    EXPECT_EQ(controller->hasVisibleWindow(editor.processIdentifier), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(Lists, VisibleWindowTable, ::testing::ValuesIn(windowLists),
                         [](const auto& testInfo) { return testInfo.param.name; });

} // namespace
} // namespace tervalin::input_agent
