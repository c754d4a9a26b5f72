// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/EventTapSource.h"
#include "TervalinInputAgent/InputConfigRuntime.h"
#include "TervalinInputAgent/InputEventHandler.h"
#include "TervalinInputAgent/InterceptedKeys.h"

#include "tests/TervalinInputAgent/AgentTestSupport.h"

#include "FakeWindowAgent.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/MediaKeyEvent.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Store/MemoryConfigStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

// Readable failures for whole-sequence comparisons.
void PrintTo(const InputEvent& event, std::ostream* out)
{
    *out << "{type " << static_cast<unsigned>(event.type()) << ", key "
         << event.integerValueField(InputEventField::keyboardEventKeycode) << ", flags 0x" << std::hex << event.flags()
         << std::dec << ", at (" << event.location().x << ", " << event.location().y << "), scroll "
         << event.integerValueField(InputEventField::scrollWheelEventDeltaAxis1) << "/"
         << event.integerValueField(InputEventField::scrollWheelEventPointDeltaAxis1) << "/"
         << event.integerValueField(InputEventField::scrollWheelEventFixedPtDeltaAxis1) << "}";
}

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of SimInputRecord. A failed comparison of record vectors then prints each record's fate and
// origin in words ahead of the event itself.
void PrintTo(const SimInputRecord& record, std::ostream* out)
{
    *out << (record.fate == SimEventFate::delivered ? "delivered " : "swallowed ")
         << (record.origin == SimEventOrigin::device ? "device " : "posted ");
    PrintTo(record.event, out);
}

} // namespace platform

namespace tervalin::input_agent {
namespace {

using platform::InputEvent;
using platform::InputEventField;
using platform::InputEventFlags;
using platform::InputEventType;
using platform::SimEventFate;
using platform::SimEventOrigin;
using platform::SimInputRecord;
using namespace vantrel::core;

constexpr std::uint64_t ctrl = InputEventFlags::control;
constexpr std::uint64_t opt = InputEventFlags::alternate;
constexpr std::uint64_t cmd = InputEventFlags::command;
constexpr std::uint64_t capsLock = InputEventFlags::alphaShift;

// Modifier state comes only from the flags argument: a preceding flagsChanged event does not add
// anything here, so a scenario has to repeat the held modifiers on each key event. Leaving them
// out is a way to script a release after the modifier was let go.
InputEvent key(std::uint16_t code, bool down, std::uint64_t flags = 0, bool autorepeat = false)
{
    auto event = InputEvent::keyboard(code, down, flags);
    // Autorepeat is written in both cases, so an input event and the expected event built by the
    // same call carry the same explicit value.
    event.setIntegerValueField(InputEventField::keyboardEventAutorepeat, autorepeat ? 1 : 0);
    return event;
}

// The flags are the whole modifier state after the change, not the one key that moved.
// flagsChanged(cmd) followed by flagsChanged(0) is therefore Command going down and coming up
// again.
InputEvent flagsChanged(std::uint64_t flags)
{
    InputEvent event(InputEventType::flagsChanged);
    event.setFlags(flags);
    return event;
}

InputEvent wheel(std::int64_t lines, std::int64_t points, bool continuous)
{
    InputEvent event(InputEventType::scrollWheel);
    event.setIntegerValueField(InputEventField::scrollWheelEventDeltaAxis1, lines);
    event.setIntegerValueField(InputEventField::scrollWheelEventPointDeltaAxis1, points);
    // The fixed-point delta carries 16 fractional bits, so it is the point count times 65536:
    // wheel(-1, -3, false) stores -196608. Values built here are always whole multiples of 65536.
    event.setIntegerValueField(InputEventField::scrollWheelEventFixedPtDeltaAxis1, points * 65536);
    event.setIntegerValueField(InputEventField::scrollWheelEventIsContinuous, continuous ? 1 : 0);
    return event;
}

// Builds the wheel event expected after rewriting. The fixed-point value is passed in because it
// need not be a whole number there: the table expects 340787, which is 5.2 * 65536 = 340787.2 with
// the fraction cut off, beside 5 lines and 52 points. The input that leads to it is one line the
// other way, wheel(-1, -3, false).
InputEvent stepped(std::int64_t lines, std::int64_t points, std::int64_t fixed)
{
    InputEvent event(InputEventType::scrollWheel);
    event.setIntegerValueField(InputEventField::scrollWheelEventDeltaAxis1, lines);
    event.setIntegerValueField(InputEventField::scrollWheelEventPointDeltaAxis1, points);
    event.setIntegerValueField(InputEventField::scrollWheelEventFixedPtDeltaAxis1, fixed);
    return event;
}

// The position is fixed because the scenarios using this helper depend on button and flags only.
// Where the place matters, as on Finder's title or a Dock icon, the mouse event is built directly
// with its coordinates.
InputEvent click(InputEventType type, std::uint64_t flags = 0) { return InputEvent::mouse(type, {400, 300}, flags); }

InputEvent media(std::uint16_t keyType)
{
    return platform::MediaKeyEvent{keyType, platform::MediaKeyEvent::keyDownState, false}.event();
}

// An expected record names the event as it left the pipeline, so a rewritten key is listed in its
// new form. A swallowed one is listed as it was typed.
SimInputRecord delivered(InputEvent event) { return {event, SimEventOrigin::device, SimEventFate::delivered}; }
SimInputRecord swallowed(InputEvent event) { return {event, SimEventOrigin::device, SimEventFate::swallowed}; }
// Marks events the agent itself posted. They share one sequence with the device events, so their
// place in the expected list also states when they came out.
SimInputRecord deliveredPost(InputEvent event) { return {event, SimEventOrigin::posted, SimEventFate::delivered}; }

// These strings have to be defined above the scenario table: objects with dynamic initialisation
// in one source file are built in order of definition, and the table copies them while it is being
// built.
const std::string activityMonitor{VantrelDarwinNotification::activityMonitorRequestedName};
const std::string screenshot{VantrelDarwinNotification::screenshotRequestedName};
const std::string launcherToggle{VantrelDarwinNotification::launcherToggleRequestedName};
const std::string volumeOSD{VantrelDarwinNotification::trayVolumeOSDRequestedName};

using Arrange = std::function<void(testing::AgentWorld&)>;

void emptyDesktop(testing::AgentWorld&) {}

// The application in front, named only by its bundle identifier.
Arrange front(const char* bundleID)
{
    // The lambda keeps the bare pointer, not a copy of the text, and runs only when a test starts.
    // The argument must therefore outlive the table, which string literals do.
    return [bundleID](testing::AgentWorld& world) { world.workspace.activate({bundleID, std::nullopt, 42}); };
}

// The extra attributes are taken by value, so the role, position and size are added to a private
// copy and the caller's set stays as it was.
platform::SimAccessibilityAttributes framed(const char* role, platform::AccessibilityFrame frame,
                                            platform::SimAccessibilityAttributes more = {})
{
    more.emplace("AXRole", std::string(role));
    more.emplace("AXPosition", frame.origin);
    more.emplace("AXSize", frame.size);
    return more;
}

// Finder in front with one window: the folder name "Documents" at the top,
// above a file list whose row holds the text field of a rename. The focus is
// in the list, or in the rename field.
Arrange finderWindow(bool renaming)
{
    return [renaming](testing::AgentWorld& world) {
        // The same process identifier goes to the workspace and to the accessibility tree. It is
        // the link between the application in front and the elements that belong to it, so the two
        // must agree.
        constexpr pid_t finderPID = 301;
        world.workspace.activate({"com.apple.finder", "Finder", finderPID});
        auto& ax = world.accessibility;
        auto finder = ax.addApplication(finderPID, "Finder");
        // Frames are in screen coordinates, not relative to the parent. The window covers x 200 to
        // 1100 and y 100 to 700; the toolbar takes y 100 to 152 and the list the rest, 152 + 548 =
        // 700. Children moved out of these bounds would no longer lie where the clicks expect
        // them.
        auto window = ax.addElement(finder, framed("AXWindow", {{200, 100}, {900, 600}},
                                                   {{"AXTitle", std::string("Documents")}}));
        auto toolbar = ax.addElement(window, framed("AXToolbar", {{200, 100}, {900, 52}}));
        // The folder name spans x 600 to 680 and y 115 to 133, so the scripted press at (640, 124)
        // hits its centre and the release at (641, 124) is still on it. Its value repeats the
        // window's AXTitle.
        ax.addElement(toolbar,
                      framed("AXStaticText", {{600, 115}, {80, 18}}, {{"AXValue", std::string("Documents")}}));
        auto list = ax.addElement(window, framed("AXOutline", {{200, 152}, {900, 548}}));
        auto row = ax.addElement(list, framed("AXRow", {{200, 160}, {900, 20}}));
        auto field = ax.addElement(row, framed("AXTextField", {{240, 160}, {150, 20}}));
        // The focus is the only difference between the two desktops. With the row focused the
        // table expects key 36 to come out as Command with key 31; with the text field focused the
        // same key 36 has to arrive unchanged.
        ax.focus(renaming ? field : row);
    };
}

// The editor in front with a window on screen, and the Dock with its icon.
void editorAndDock(testing::AgentWorld& world)
{
    constexpr pid_t dockPID = 50;
    constexpr pid_t editorPID = 44;
    // The Dock is launched but not activated, so it runs while the editor is the application in
    // front. The Dock click scenario needs both: an icon to hit, and an icon that belongs to the
    // front application.
    world.workspace.launch({"com.apple.dock", "Dock", dockPID});
    world.workspace.activate({"com.example.editor", "Editor", editorPID});
    world.windowServer.open({.ownerPID = editorPID, .width = 640, .height = 480});
    auto dock = world.accessibility.addApplication(dockPID, "Dock");
    // The icon covers x 100 to 148 and y 850 to 898, which puts the scripted click at (124, 874)
    // in its centre. Its title matches the editor's name given to the workspace above; the
    // expected request names the editor by its bundle identifier.
    world.accessibility.addElement(dock, framed("AXDockItem", {{100, 850}, {48, 48}},
                                                {{"AXSubrole", std::string("AXApplicationDockItem")},
                                                 {"AXTitle", std::string("Editor")}}));
}

// One scripted run: the configuration and desktop it starts with, the events
// the user's devices send, and everything that must come out: the events the
// applications received or that were swallowed (the agent's own posts
// included), the notifications posted and the calls the window agent got.
struct PipelineCase {
    std::string name;
    // Receives a default-constructed configuration. A row with an empty function keeps those
    // defaults, which is how the table covers Windows mode being off.
    std::function<void(VantrelConfig&)> configure;
    Arrange arrange;
    std::vector<InputEvent> input;
    // Compared as one exact sequence, swallowed events included, so a missing, additional or
    // reordered event fails the scenario.
    std::vector<SimInputRecord> expected;
    // An omitted list is still checked: the default says that no notification may be posted. The
    // same goes for the window agent calls and the kill switch state below, so a row that leaves
    // them out asserts that nothing of the kind happened.
    std::vector<std::string> posts = {};
    std::vector<std::string> windowAgentCalls = {};
    bool killSwitchEngagedAfter = false;
};

// Replaces the whole configuration, so a scenario has to call it before it changes single
// settings; anything set earlier would be lost.
void windowsMode(VantrelConfig& config) { config = VantrelConfig::recommendedWindowsMode(); }
void fullSwap(VantrelConfig& config)
{
    windowsMode(config);
    // In this mode the table expects key 8 pressed with Control and Caps Lock to come out with
    // Command alone. Its release, which arrives with no flags because Control was already let go,
    // must still carry Command. The rewrite thus belongs to the press and is not worked out again
    // on release; otherwise the application would see a release that does not match its press.
    config.keyboard.mode = vantrel::core::KeyboardMode::swap;
}

constexpr std::uint64_t shift = InputEventFlags::shift;
constexpr std::uint64_t fn = InputEventFlags::secondaryFn;
constexpr std::uint16_t tab = 48;
constexpr std::uint16_t escape = 53;
// Text as describe() renders a recorded call: the selector, then its argument. Option with Tab
// asks with false, adding Shift asks with true, and in the open switcher key 124 with Option asks
// with false again. Releasing Option is then expected as commitAltTab:, the kill switch chord as
// cancelAltTab:.
const std::string showAltTab = "showAltTabWithReverse:reply: false";
const std::string showAltTabBack = "showAltTabWithReverse:reply: true";

// Rows are filled by position: name, configuration, desktop, input, expected records,
// notifications, window agent calls, kill switch state. A row that sets a late field has to write
// out the empty ones before it, as in {}, {}, true. Presses and releases are paired on purpose in
// most rows: what was swallowed or rewritten going down must be treated the same coming up, even
// if the modifiers, the focus or the kill switch changed in between.
const std::vector<PipelineCase> cases{
    // Linux applications copy with Control+C and go to the line's start with
    // Home: the smart remap leaves them as typed.
    {"SmartModeLeavesControlChordsAndHomeAsTyped", windowsMode, emptyDesktop,
     {flagsChanged(ctrl), key(8, true, ctrl | capsLock), key(8, true, ctrl, true), flagsChanged(0), key(8, false),
      key(115, true), key(115, false)},
     {delivered(flagsChanged(ctrl)), delivered(key(8, true, ctrl | capsLock)), delivered(key(8, true, ctrl, true)),
      delivered(flagsChanged(0)), delivered(key(8, false)), delivered(key(115, true)), delivered(key(115, false))}},
    {"FullSwapTurnsControlChordsIntoSuperChordsForTheWholePress", fullSwap, emptyDesktop,
     {flagsChanged(ctrl), key(8, true, ctrl | capsLock), key(8, true, ctrl, true), flagsChanged(0), key(8, false),
      key(115, true), key(115, false)},
     {delivered(flagsChanged(ctrl)), delivered(key(8, true, cmd)), delivered(key(8, true, cmd, true)),
      delivered(flagsChanged(0)), delivered(key(8, false, cmd)), delivered(key(115, true)),
      delivered(key(115, false))}},
    {"KillSwitchChordReachesTheApplicationAndEndsRemapping", windowsMode, emptyDesktop,
     {key(escape, true, ctrl | opt | cmd), key(escape, false, ctrl | opt | cmd), key(8, true, ctrl),
      key(8, false, ctrl)},
     {delivered(key(escape, true, ctrl | opt | cmd)), delivered(key(escape, false, ctrl | opt | cmd)),
      delivered(key(8, true, ctrl)), delivered(key(8, false, ctrl))},
     {}, {}, true},
    {"KeyDownRemappedBeforeTheKillSwitchComesUpRemapped", fullSwap, emptyDesktop,
     {key(8, true, ctrl), key(escape, true, ctrl | opt | cmd), key(8, false, ctrl)},
     {delivered(key(8, true, cmd)), delivered(key(escape, true, ctrl | opt | cmd)), delivered(key(8, false, cmd))},
     {}, {}, true},
    {"SecureAttentionChordIsSwallowedAndAsksOncePerPress", windowsMode, emptyDesktop,
     {key(51, true, ctrl | opt), key(51, true, ctrl | opt, true), key(51, false, ctrl | opt),
      key(117, true, ctrl | opt | fn), key(117, false, ctrl | opt)},
     {swallowed(key(51, true, ctrl | opt)), swallowed(key(51, true, ctrl | opt, true)),
      swallowed(key(51, false, ctrl | opt)), swallowed(key(117, true, ctrl | opt | fn)),
      swallowed(key(117, false, ctrl | opt))},
     {activityMonitor, activityMonitor}},
    {"WindowsModeOffPassesEverythingButStillCatchesTheKillSwitch", [](VantrelConfig&) {}, front("com.apple.finder"),
     {key(8, true, ctrl), key(8, false, ctrl), key(51, true, ctrl | opt), key(51, false, ctrl | opt),
      key(36, true), key(36, false), key(tab, true, opt), key(tab, false, opt), key(123, true, cmd),
      key(123, false, cmd), wheel(-1, -10, false), click(InputEventType::leftMouseDown, ctrl),
      click(InputEventType::leftMouseUp, ctrl), flagsChanged(cmd), flagsChanged(0), media(0),
      key(escape, true, ctrl | opt | cmd)},
     {delivered(key(8, true, ctrl)), delivered(key(8, false, ctrl)), delivered(key(51, true, ctrl | opt)),
      delivered(key(51, false, ctrl | opt)), delivered(key(36, true)), delivered(key(36, false)),
      delivered(key(tab, true, opt)), delivered(key(tab, false, opt)), delivered(key(123, true, cmd)),
      delivered(key(123, false, cmd)), delivered(wheel(-1, -10, false)),
      delivered(click(InputEventType::leftMouseDown, ctrl)), delivered(click(InputEventType::leftMouseUp, ctrl)),
      delivered(flagsChanged(cmd)), delivered(flagsChanged(0)), delivered(media(0)),
      delivered(key(escape, true, ctrl | opt | cmd))},
     {}, {}, true},
    {"WheelScrollsInFixedStepsTheWindowsWayAndTrackpadsPassUntouched", windowsMode, emptyDesktop,
     {wheel(-1, -3, false), wheel(4, 40, true)}, {delivered(stepped(5, 52, 340787)), delivered(wheel(4, 40, true))}},
    {"ControlClickInFinderIsACommandClickForTheWholePress", windowsMode, front("com.apple.finder"),
     {click(InputEventType::leftMouseDown, ctrl), click(InputEventType::leftMouseDragged, ctrl),
      click(InputEventType::leftMouseDragged), click(InputEventType::leftMouseUp),
      click(InputEventType::leftMouseDown), click(InputEventType::leftMouseUp)},
     {delivered(click(InputEventType::leftMouseDown, cmd)), delivered(click(InputEventType::leftMouseDragged, cmd)),
      delivered(click(InputEventType::leftMouseDragged, cmd)), delivered(click(InputEventType::leftMouseUp, cmd)),
      delivered(click(InputEventType::leftMouseDown)), delivered(click(InputEventType::leftMouseUp))}},
    {"FinderKeysOpenRenameAndDeleteToTrashWhileTheFileListHasTheFocus", windowsMode, finderWindow(false),
     {key(36, true), key(36, false), key(120, true), key(120, false), key(117, true, fn), key(117, false, fn)},
     {delivered(key(31, true, cmd)), delivered(key(31, false, cmd)), delivered(key(36, true)),
      delivered(key(36, false)), delivered(key(51, true, cmd)), delivered(key(51, false, cmd))}},
    {"FinderKeysKeepTheirMeaningWhileRenaming", windowsMode, finderWindow(true),
     {key(36, true), key(36, false), key(117, true, fn), key(117, false, fn)},
     {delivered(key(36, true)), delivered(key(36, false)), delivered(key(117, true, fn)),
      delivered(key(117, false, fn))}},
    {"FinderTitleClickOpensGoToFolderAndStillReachesFinder", windowsMode, finderWindow(false),
     {InputEvent::mouse(InputEventType::leftMouseDown, {640, 124}), InputEvent::mouse(InputEventType::leftMouseUp, {641, 124})},
     {delivered(InputEvent::mouse(InputEventType::leftMouseDown, {640, 124})),
      delivered(InputEvent::mouse(InputEventType::leftMouseUp, {641, 124})),
      deliveredPost(key(5, true, cmd | shift)), deliveredPost(key(5, false, cmd | shift))}},
    {"ExcludedApplicationKeepsItsControlKeys", windowsMode, front("com.apple.Terminal"),
     {key(8, true, ctrl), key(8, false, ctrl)}, {delivered(key(8, true, ctrl)), delivered(key(8, false, ctrl))}},
    {"OtherButtonsFlagsAndSystemKeysAlwaysPass", windowsMode, emptyDesktop,
     {click(InputEventType::otherMouseDown, ctrl), click(InputEventType::otherMouseUp, ctrl), flagsChanged(cmd),
      InputEvent::systemDefined(8, 0x000A00), InputEvent::mouse(InputEventType::mouseMoved, {1, 2})},
     {delivered(click(InputEventType::otherMouseDown, ctrl)), delivered(click(InputEventType::otherMouseUp, ctrl)),
      delivered(flagsChanged(cmd)), delivered(InputEvent::systemDefined(8, 0x000A00)),
      delivered(InputEvent::mouse(InputEventType::mouseMoved, {1, 2}))},
     {volumeOSD}},
    {"ScreenshotHotKeyWinsOverAClipboardHotKeyOnTheSameChord",
     [](VantrelConfig& config) {
         windowsMode(config);
         // Giving both features the same chord forces a choice between them. One screenshot
         // notification is expected and nothing else, with press and release both swallowed, so
         // the chord neither triggers twice nor leaks to the application.
         config.clipboard.hotKey = config.screenshot.hotKey;
     },
     emptyDesktop, {key(1, true, shift | cmd), key(1, false, shift | cmd)},
     {swallowed(key(1, true, shift | cmd)), swallowed(key(1, false, shift | cmd))}, {screenshot}},
    {"LauncherTapOnCommandAloneTogglesAndTheModifierStillPasses", windowsMode, emptyDesktop,
     {flagsChanged(cmd), flagsChanged(0), flagsChanged(cmd), key(8, true, cmd), key(8, false, cmd), flagsChanged(0)},
     {delivered(flagsChanged(cmd)), delivered(flagsChanged(0)), delivered(flagsChanged(cmd)),
      delivered(key(8, true, cmd)), delivered(key(8, false, cmd)), delivered(flagsChanged(0))},
     {launcherToggle}},
    {"LauncherChordKeyUpIsStillSwallowedAfterTheKillSwitchEngaged",
     [](VantrelConfig& config) {
         windowsMode(config);
         // Switches the launcher from the tap on Command alone to a chord, here key 49 with
         // Control and Option. The repeated press is swallowed but posts no second toggle. The
         // release comes after the kill switch engaged and is swallowed all the same, since the
         // application never saw the press.
         config.launcher.triggerMode = LauncherTriggerMode::hotKey;
     },
     emptyDesktop,
     {key(49, true, ctrl | opt), key(49, true, ctrl | opt, true), key(escape, true, ctrl | opt | cmd),
      key(escape, false, ctrl | opt | cmd), key(49, false, ctrl | opt)},
     {swallowed(key(49, true, ctrl | opt)), swallowed(key(49, true, ctrl | opt, true)),
      delivered(key(escape, true, ctrl | opt | cmd)), delivered(key(escape, false, ctrl | opt | cmd)),
      swallowed(key(49, false, ctrl | opt))},
     {launcherToggle}, {}, true},
    {"AltTabKeysGoToTheWindowAgentAndNeverToTheApplication", windowsMode, emptyDesktop,
     {flagsChanged(opt), key(tab, true, opt), key(tab, false, opt), key(tab, true, opt | shift),
      key(tab, false, opt | shift), key(124, true, opt), key(124, false, opt), flagsChanged(0)},
     {delivered(flagsChanged(opt)), swallowed(key(tab, true, opt)), swallowed(key(tab, false, opt)),
      swallowed(key(tab, true, opt | shift)), swallowed(key(tab, false, opt | shift)), swallowed(key(124, true, opt)),
      swallowed(key(124, false, opt)), delivered(flagsChanged(0))},
     {}, {showAltTab, showAltTabBack, showAltTab, "commitAltTab:"}},
    {"KillSwitchChordDuringASwitcherSessionCancelsIt", windowsMode, emptyDesktop,
     {key(tab, true, opt), key(escape, true, ctrl | opt | cmd), key(escape, false, ctrl | opt | cmd),
      key(tab, false, opt), flagsChanged(0)},
     {swallowed(key(tab, true, opt)), delivered(key(escape, true, ctrl | opt | cmd)),
      delivered(key(escape, false, ctrl | opt | cmd)), swallowed(key(tab, false, opt)), delivered(flagsChanged(0))},
     {}, {showAltTab, "cancelAltTab:"}, true},
    {"SnapHotKeyIsSwallowedBeforeTheRemapperSeesIt", windowsMode, emptyDesktop,
     {key(123, true, cmd), key(123, false, cmd), key(8, true, ctrl), key(8, false, ctrl)},
     {swallowed(key(123, true, cmd)), swallowed(key(123, false, cmd)), delivered(key(8, true, ctrl)),
      delivered(key(8, false, ctrl))},
     {}, {R"(snapFocusedWindowData:reply: {"direction":"left","moveAcrossDisplay":false})"}},
    {"MediaKeyAsksForTheDisplayAndReachesTheSystem", windowsMode, emptyDesktop, {media(1)}, {delivered(media(1))},
     {volumeOSD}},
    {"DockClickOnTheFrontApplicationsIconMinimisesItAndReachesTheDock", windowsMode, editorAndDock,
     {InputEvent::mouse(InputEventType::leftMouseDown, {124, 874}), InputEvent::mouse(InputEventType::leftMouseUp, {124, 874})},
     {delivered(InputEvent::mouse(InputEventType::leftMouseDown, {124, 874})),
      delivered(InputEvent::mouse(InputEventType::leftMouseUp, {124, 874}))},
     {}, {R"(dockMinimizeData:reply: {"bundleID":"com.example.editor","clickBehavior":"minimizeFocused"})"}},
};

// The agent's configuration runtime, handler and tap on the simulated
// session, as the agent wires them.
class PipelineWorld {
protected:
    // Declared first and so destroyed last: the runtime and the tap source work on this world's
    // input, scheduler and backends, and the status handler writes into the log below it. Keep
    // both ahead of the objects that use them.
    testing::AgentWorld world;
    testing::StatusLog statuses;
    std::shared_ptr<InputConfigRuntime> runtime;
    std::shared_ptr<EventTapSource> source;

    std::shared_ptr<vantrel::ipc::testing::FakeWindowAgent> windowAgent =
        std::make_shared<vantrel::ipc::testing::FakeWindowAgent>();

    // Has to run before a test sends any event, as it builds the objects that receive them. It
    // returns void because GoogleTest's fatal assertions can only be used in functions that do.
    void start(const PipelineCase& scenario)
    {
        VantrelConfig config;
        scenario.configure(config);
        scenario.arrange(world);
        // Installed before the first call of backends(), from which the runtime and the handler
        // get their connections. The function holds its own share of the fake, so each line it
        // hands out leads to the same recorder that the test reads at the end.
        world.windowAgentLines = [agent = windowAgent](std::shared_ptr<platform::Queue>) {
            return WindowAgentLine([agent] { return agent; });
        };
        runtime = InputConfigRuntime::create(std::make_shared<MemoryConfigStore>(config), world.backends());
        world.scheduler.runUntilIdle(); // the initial load: released, configuration in force
        auto handler = std::make_shared<InputEventHandler>(runtime, world.backends());
        // One cache shared by three parties: the tap source reads it, while the switcher observer
        // and the snapshot callback write to it. It combines what the configuration holds back
        // with whether the switcher is open.
        auto keys = std::make_shared<InterceptedKeysCache>();
        // The first fill is done by hand because the snapshot callback is only registered further
        // down, after the initial load has already been published. It also has to follow that
        // load, or it would read a snapshot without the scenario's configuration.
        keys->update(*runtime->snapshot().read());
        // The event is passed by mutable reference so that the handler can rewrite it in place.
        // The second function is asked for the key set when needed instead of handing over a fixed
        // one, so later changes to the cache reach the source.
        source = std::make_shared<EventTapSource>(
            world.input, world.scheduler,
            [handler](InputEventType type, InputEvent& event) { return handler->handle(type, event); },
            [keys] { return keys->current(); });
        // The source owns the handler through its event callback, so the handler may hold the
        // source only weakly. A shared pointer here would close a cycle and neither would be
        // destroyed.
        handler->setSwitcherObserver([keys, source = std::weak_ptr<EventTapSource>(source)](bool open) {
            // The refresh is skipped when the cache reports false, so the source is not made to
            // fetch the keys again for nothing.
            if (!keys->setSwitcherOpen(open))
                return;
            if (auto alive = source.lock())
                alive->refreshInterceptedKeys();
        });
        runtime->setOnSnapshotChanged(
            [keys, source = std::weak_ptr<EventTapSource>(source)](const EffectiveConfig& cfg) {
                // The cache is updated before the source is told to refresh, because the source
                // reads the keys back through it; in the reverse order it would pick up the old
                // set.
                keys->update(cfg);
                if (auto alive = source.lock())
                    alive->refreshInterceptedKeys();
            });
        // Set before start() so that the first status is not missed. The test then waits for one
        // status and requires it to be running, which means no scenario sends events to a tap that
        // has not come up.
        source->setStatusHandler([this](const EventSourceStatus& status) { statuses.add(status); });
        source->start();
        ASSERT_TRUE(statuses.waitForCount(1));
        ASSERT_EQ(statuses.all().front(), EventSourceStatus::running());
    }
};

// GoogleTest needs separate fixture classes for TEST_P and TEST_F under their own names. Both
// therefore take their set-up from PipelineWorld, which is deliberately not a test class itself
// and can be combined with either base.
class InputEventPipelineTable : public ::testing::TestWithParam<PipelineCase>, protected PipelineWorld {};
class InputEventPipelineTest : public ::testing::Test, protected PipelineWorld {};

TEST_P(InputEventPipelineTable, DeliversSwallowsAndRequestsAsExpected)
{
    const auto& scenario = GetParam();
    start(scenario);

    // The whole script is sent in one batch, without running the scheduler between events.
    // Decisions about an event, such as a release after the kill switch chord, must thus already
    // hold when the next one is handled.
    world.input.send(scenario.input);
    ASSERT_TRUE(world.input.waitUntilIdle(testing::waitLimit));
    world.scheduler.runUntilIdle(); // the stages' queues, which may post events
    // Events posted by the queues just run pass through the simulated session as well. Without
    // this second wait the records could be read before the posted Command and Shift chord of the
    // Finder title scenario is in them.
    ASSERT_TRUE(world.input.waitUntilIdle(testing::waitLimit));

    EXPECT_EQ(world.input.records(), scenario.expected);
    EXPECT_EQ(world.notify.posts(), scenario.posts);
    std::vector<std::string> calls;
    // Calls are turned into text first, so the comparison covers selector, arguments and order
    // together and a failure shows them readably.
    for (const auto& call : windowAgent->calls())
        calls.push_back(vantrel::ipc::testing::describe(call));
    EXPECT_EQ(calls, scenario.windowAgentCalls);
    EXPECT_EQ(runtime->snapshot().read()->killSwitchEngaged, scenario.killSwitchEngagedAfter);
}

// The row's name becomes part of the test's name. GoogleTest accepts only letters, digits and
// underscores there, and each name must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Scripts, InputEventPipelineTable, ::testing::ValuesIn(cases),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(InputEventPipelineTest, TheAgentsOwnPostedKeysPassItsPipelineUntouched)
{
    // The scenario is a temporary that carries only the configuration and the desktop. start()
    // uses it up before returning and nothing keeps a reference to it; its input and expectations
    // stay empty because the test sends and checks its own events.
    start({"", windowsMode, emptyDesktop, {}, {}});
    // post() enters the event with the posted origin, whereas send() stands for a device. That
    // origin is what the expected records below have to show.
    world.input.post(key(8, true, ctrl));
    world.input.post(key(8, false, ctrl));
    ASSERT_TRUE(world.input.waitUntilIdle(testing::waitLimit));

    // As typed, Control+C would be rewritten; posted by the agent, it is
    // what the agent meant.
    const std::vector<SimInputRecord> expected{
        {key(8, true, ctrl), SimEventOrigin::posted, SimEventFate::delivered},
        {key(8, false, ctrl), SimEventOrigin::posted, SimEventFate::delivered},
    };
    EXPECT_EQ(world.input.records(), expected);
}

TEST_F(InputEventPipelineTest, ConfigurationChangesTakeEffectFromTheNextEvent)
{
    start({"", fullSwap, emptyDesktop, {}, {}});
    world.input.send(key(8, true, ctrl));
    // The press has to be handled under the swapping configuration before the new one is applied.
    // Without this wait the two could overlap and the release below would no longer test a press
    // from the earlier mode.
    ASSERT_TRUE(world.input.waitUntilIdle(testing::waitLimit));

    runtime->applyConfig(VantrelConfig::recommendedWindowsMode());
    world.scheduler.runUntilIdle(); // the publication: the smart remap leaves Control and Super as typed
    // Three events check both sides of the change. The release of key 8 belongs to the old press
    // and must come out with Command, although it arrives with Control. Key 115 and the new press
    // with Command fall under the new configuration and must arrive as typed.
    world.input.send({key(8, false, ctrl), key(115, true), key(8, true, cmd)});
    ASSERT_TRUE(world.input.waitUntilIdle(testing::waitLimit));

    // The key that went down swapped comes up swapped.
    EXPECT_EQ(world.input.records(),
              (std::vector{delivered(key(8, true, cmd)), delivered(key(8, false, cmd)), delivered(key(115, true)),
                           delivered(key(8, true, cmd))}));
}

} // namespace
} // namespace tervalin::input_agent
