// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/HotKeys/ClipboardHotKeyController.h"
#include "TervalinInputAgent/HotKeys/LauncherHotKeyController.h"
#include "TervalinInputAgent/HotKeys/MediaKeyOSDController.h"
#include "TervalinInputAgent/HotKeys/ScreenshotHotKeyController.h"
#include "TervalinInputAgent/HotKeys/SecureAttentionController.h"
#include "TervalinInputAgent/XPC/PasteSynthesizer.h"

#include "tests/TervalinInputAgent/HotKeys/HotKeyTestWorld.h"

#include "Platform/Input/MediaKeyEvent.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tervalin::input_agent {
namespace {

using namespace testing;
using platform::InputEvent;
using platform::InputEventType;
using platform::MediaKeyEvent;
using vantrel::core::EffectiveConfig;
using vantrel::core::KeyboardHotKey;
using vantrel::core::LauncherTriggerMode;
using Names = vantrel::core::VantrelDarwinNotification;

// Plays scripted keyboard, mouse and media events through five hot-key controllers and checks
// which events were swallowed and which notification names were posted. The table runs one
// controller per row, picked by Stage; a separate test chains two on the same tap. All controllers
// post to one log that keeps order and duplicates, so an extra post for a key repeat fails the
// comparison. Swallowing and posting are checked apart because they differ: a launcher tap posts
// yet lets its events pass. Controllers keep their state between plays, which lets tests change
// the configuration in the middle of a press.
const std::string activityMonitor{Names::activityMonitorRequestedName};
// These names are std::string so that lists built from them have the same type as the vector
// PostLog returns. The table copies them at start-up, so they must stay defined above it.
const std::string screenshotMain{Names::screenshotRequestedName};
const std::string screenshotWindow{Names::screenshotWindowRequestedName};
const std::string screenshotFullScreen{Names::screenshotFullScreenRequestedName};
const std::string screenshotScrolling{Names::screenshotScrollingRequestedName};
const std::string screenshotLastRegion{Names::screenshotLastRegionRequestedName};
const std::string launcherToggle{Names::launcherToggleRequestedName};
const std::string clipboardToggle{Names::clipboardToggleRequestedName};
const std::string volumeOSD{Names::trayVolumeOSDRequestedName};
const std::string brightnessOSD{Names::trayBrightnessOSDRequestedName};

enum class Stage { secureAttention, screenshot, launcher, clipboard, mediaKeys };

InputEvent media(std::uint16_t keyType, bool keyDown, bool autorepeat = false)
{
    // The key state and the repeat flag are separate: a held key is a key-down with autorepeat
    // false, then more key-downs with it true, then one key-up.
    return MediaKeyEvent{keyType, keyDown ? MediaKeyEvent::keyDownState : MediaKeyEvent::keyUpState, autorepeat}
        .event();
}

// Builds the same Command chord on key 9 as down(9, cmd) and up(9, cmd), apart from the marker.
// The clipboard row expects the marked pair to pass and the plain pair to be swallowed, so the
// marker alone decides.
InputEvent pasted(bool keyDown)
{
    auto event = key(9, keyDown, cmd);
    event.setIntegerValueField(platform::InputEventField::eventSourceUserData, PasteSynthesizer::marker);
    return event;
}

// Keeps the defaults of windowsConfig(). Rows need a real function here even for no change, since
// changeConfig calls it without a check and an empty std::function throws.
void unchanged(EffectiveConfig&) {}
void killSwitchEngaged(EffectiveConfig& cfg) { cfg.killSwitchEngaged = true; }
// Changes the mode but not the chord itself, so rows using it rely on the default trigger, which
// they play as key 49 with Control and Option.
void launcherChord(EffectiveConfig& cfg) { cfg.launcher.triggerMode = LauncherTriggerMode::hotKey; }

// One script for one controller. input and swallowed must have equal length, one verdict per
// event; posts is shorter whenever repeats, key-ups or non-matching keys ask for nothing.
struct SystemHotKeyCase {
    std::string name;
    Stage stage;
    std::function<void(EffectiveConfig&)> configure;
    std::vector<InputEvent> input;
    std::vector<bool> swallowed;
    // Compared in order and with duplicates. A volume key pressed and repeated once expects two
    // equal entries, while a held screenshot chord expects one.
    std::vector<std::string> posts;
};

// Rows differ in how strictly modifiers match. Secure attention accepts key 117 with Fn added to
// Control and Option, yet the launcher chord lets key 49 pass with the same addition. For a
// modifier tap, the whole hold counts: Command, then Command with Shift, then Command, then
// nothing posts no toggle, although the last two steps alone look like a clean release. Each name
// becomes part of a test name, so it must be unique and made of letters, digits or underscores.
const std::vector<SystemHotKeyCase> cases{
    {"SecureAttentionAsksOncePerPressAndSwallowsTheWholePress", Stage::secureAttention, unchanged,
     {down(51, ctrl | opt), repeat(51, ctrl | opt), up(51, ctrl | opt), down(117, ctrl | opt | fn), up(117, ctrl | opt)},
     {true, true, true, true, true}, {activityMonitor, activityMonitor}},
    {"SecureAttentionNeedsExactlyControlAndOptionAndTheSetting", Stage::secureAttention,
     [](EffectiveConfig& cfg) { cfg.keyboard.controlAltDeleteOpensActivityMonitor = false; },
     {down(51, ctrl | opt), up(51, ctrl | opt)}, {false, false}, {}},
    {"SecureAttentionKeyUpGoesEvenWhenTheModifiersWereLetGoFirst", Stage::secureAttention, unchanged,
     {down(51, ctrl | opt), up(51, opt), down(117, ctrl | opt), up(117), down(51), up(51)},
     {true, true, true, true, false, false}, {activityMonitor, activityMonitor}},
    {"SecureAttentionIgnoresTheChordWithCommandAdded", Stage::secureAttention, unchanged,
     {down(51, ctrl | opt | cmd), up(51, ctrl | opt | cmd)}, {false, false}, {}},

    {"MainScreenshotChordHeldAsksOnceAndSwallowsItsRepeatsAndKeyUp", Stage::screenshot, unchanged,
     {down(1, shift | cmd), repeat(1, shift | cmd), repeat(1, shift | cmd), up(1, shift | cmd)},
     {true, true, true, true}, {screenshotMain}},
    {"ScreenshotKeyUpGoesEvenWhenTheModifiersWereLetGoFirst", Stage::screenshot,
     [](EffectiveConfig& cfg) { cfg.screenshot.windowHotKey = KeyboardHotKey{13, {9}}; },
     {down(1, shift | cmd), up(1, cmd), down(13, shift | cmd), up(13), down(1, cmd), up(1, cmd), down(13), up(13)},
     {true, true, true, true, false, false, false, false}, {screenshotMain, screenshotWindow}},
    {"ChordOfBothTheMainAndASecondaryHotKeyTakesTheMainCapture", Stage::screenshot,
     [](EffectiveConfig& cfg) { cfg.screenshot.windowHotKey = KeyboardHotKey{1, {9}}; },
     {down(1, shift | cmd), up(1, shift | cmd)}, {true, true}, {screenshotMain}},
    {"SecondaryScreenshotHotKeysAskForTheirOwnCaptures", Stage::screenshot,
     [](EffectiveConfig& cfg) {
         // Four different keys, none of them the main chord's key 1, so each post can be traced to
         // its own setting. The script's last event, key 17 with Command but no Shift, must pass
         // and add no fifth post.
         cfg.screenshot.windowHotKey = KeyboardHotKey{13, {9}};
         cfg.screenshot.fullScreenHotKey = KeyboardHotKey{3, {9}};
         cfg.screenshot.scrollingHotKey = KeyboardHotKey{37, {9}};
         cfg.screenshot.lastRegionHotKey = KeyboardHotKey{17, {9}};
     },
     {down(13, shift | cmd), up(13, shift | cmd), down(3, shift | cmd), up(3, shift | cmd), down(37, shift | cmd),
      up(37, shift | cmd), down(17, shift | cmd), up(17, shift | cmd), down(17, cmd)},
     {true, true, true, true, true, true, true, true, false},
     {screenshotWindow, screenshotFullScreen, screenshotScrolling, screenshotLastRegion}},
    {"ScreenshotChordPassesWhileTheKillSwitchIsEngaged", Stage::screenshot, killSwitchEngaged,
     {down(1, shift | cmd), up(1, shift | cmd)}, {false, false}, {}},

    {"CommandTappedAloneTogglesTheLauncher", Stage::launcher, unchanged, {flagsChanged(cmd), flagsChanged(0)},
     {false, false}, {launcherToggle}},
    {"CommandHeldWhileTypingDoesNotToggle", Stage::launcher, unchanged,
     {flagsChanged(cmd), down(0, cmd), up(0, cmd), flagsChanged(0)}, {false, false, false, false}, {}},
    {"CommandThenShiftThenBothReleasedDoesNotToggle", Stage::launcher, unchanged,
     {flagsChanged(cmd), flagsChanged(cmd | shift), flagsChanged(0)}, {false, false, false}, {}},
    {"ShiftDroppedBeforeCommandIsReleasedStillSpoilsTheTap", Stage::launcher, unchanged,
     {flagsChanged(cmd), flagsChanged(cmd | shift), flagsChanged(cmd), flagsChanged(0)}, {false, false, false, false},
     {}},
    {"ShiftHeldThenCommandTappedDoesNotToggle", Stage::launcher, unchanged,
     {flagsChanged(shift), flagsChanged(shift | cmd), flagsChanged(shift), flagsChanged(0)},
     {false, false, false, false}, {}},
    {"AClickWhileCommandIsHeldSpoilsTheTap", Stage::launcher, unchanged,
     {flagsChanged(cmd), mouse(InputEventType::otherMouseDown, 5, 5, cmd), mouse(InputEventType::otherMouseUp, 5, 5, cmd),
      flagsChanged(0)},
     {false, false, false, false}, {}},
    {"KeyUpsAndMediaKeysWhileCommandIsHeldLeaveTheTapClean", Stage::launcher, unchanged,
     {flagsChanged(cmd), up(0, cmd), media(MediaKeyEvent::soundUp, true), flagsChanged(0), flagsChanged(cmd),
      flagsChanged(0)},
     {false, false, false, false, false, false}, {launcherToggle, launcherToggle}},
    {"ModifierTriggerIsInertWhileTheKillSwitchIsEngaged", Stage::launcher, killSwitchEngaged,
     {flagsChanged(cmd), flagsChanged(0)}, {false, false}, {}},
    {"LauncherChordTogglesOncePerPressAndSwallowsItsRepeatsAndKeyUp", Stage::launcher, launcherChord,
     {down(49, ctrl | opt), repeat(49, ctrl | opt), repeat(49, ctrl | opt), up(49, ctrl | opt), flagsChanged(cmd),
      flagsChanged(0)},
     {true, true, true, true, false, false}, {launcherToggle}},
    {"LauncherChordMatchesItsModifiersExactlyFnIncluded", Stage::launcher, launcherChord,
     {down(49, ctrl | opt | fn), up(49, ctrl | opt | fn), down(49, ctrl), up(49, ctrl)}, {false, false, false, false},
     {}},
    {"LauncherChordBeyondTheKeyUpTableTogglesButItsKeyUpPasses", Stage::launcher,
     [](EffectiveConfig& cfg) {
         cfg.launcher.triggerMode = LauncherTriggerMode::hotKey;
         // Key 300 lies beyond the codes whose key-ups are tracked. The press still matches and
         // posts once, but its key-up cannot be remembered and passes, hence {true, false}.
         cfg.launcher.triggerHotKey = KeyboardHotKey{300, {6}};
     },
     {down(300, ctrl | opt), up(300, ctrl | opt)}, {true, false}, {launcherToggle}},

    {"ClipboardHotKeyHeldAsksOnceAndSwallowsItsRepeatsAndKeyUp", Stage::clipboard,
     [](EffectiveConfig& cfg) { cfg.clipboard.hotKey = KeyboardHotKey{9, {9}}; },
     {down(9, shift | cmd), repeat(9, shift | cmd), up(9, shift | cmd), down(9, cmd), up(9, cmd)},
     {true, true, true, false, false}, {clipboardToggle}},
    {"AgentsOwnPasteSlipsPastACommandVClipboardHotKey", Stage::clipboard, unchanged,
     {pasted(true), pasted(false), down(9, cmd), up(9, cmd)}, {false, false, true, true}, {clipboardToggle}},
    {"ClipboardHotKeyIsInertWhenTheHistoryIsOff", Stage::clipboard,
     [](EffectiveConfig& cfg) { cfg.clipboard.enabled = false; }, {down(9, cmd), up(9, cmd)}, {false, false}, {}},

    {"VolumeKeyHeldAsksForTheDisplayOnEveryRepeatAndStillReachesTheSystem", Stage::mediaKeys, unchanged,
     {media(MediaKeyEvent::soundUp, true), media(MediaKeyEvent::soundUp, true, true),
      media(MediaKeyEvent::soundUp, false), media(MediaKeyEvent::soundDown, true), media(MediaKeyEvent::mute, true)},
     {false, false, false, false, false}, {volumeOSD, volumeOSD, volumeOSD, volumeOSD}},
    {"BrightnessKeysAskForTheBrightnessDisplayAndOtherMediaKeysForNothing", Stage::mediaKeys, unchanged,
     {media(MediaKeyEvent::brightnessUp, true), media(MediaKeyEvent::brightnessDown, true), media(16, true),
      InputEvent::systemDefined(7, 0x000A00)},
     {false, false, false, false}, {brightnessOSD, brightnessOSD}},
    {"MediaKeysAskForNothingWhileTheDisplayIsOff", Stage::mediaKeys,
     [](EffectiveConfig& cfg) { cfg.tray.osd.enabled = false; },
     {media(MediaKeyEvent::soundUp, true), media(MediaKeyEvent::brightnessUp, true)}, {false, false}, {}},
};

// The five stages, each run alone on the simulated tap.
class SystemHotKeys {
protected:
    // Must stay the first member: members are constructed in declaration order, and each
    // controller below is given world.notify.
    HotKeyWorld world;
    SecureAttentionController secureAttention{world.notify};
    ScreenshotHotKeyController screenshotStage{world.notify};
    LauncherHotKeyController launcher{world.notify};
    ClipboardHotKeyController clipboard{world.notify};
    MediaKeyOSDController mediaKeys{world.notify};

    void install(Stage stage)
    {
        // Captures stage by value because the tap keeps this function after install returns. The
        // other four controllers exist but see no events.
        world.installTap([this, stage](InputEventType type, InputEvent& event, const EffectiveConfig& cfg) {
            switch (stage) {
            case Stage::secureAttention: return secureAttention.handle(type, event, cfg);
            case Stage::screenshot: return screenshotStage.handle(type, event, cfg);
            case Stage::launcher: return launcher.handle(type, event, cfg);
            case Stage::clipboard: return clipboard.handle(type, event, cfg);
            // This controller only watches. Its branch returns false whatever handle did, so media
            // keys go on to the system while their display is requested.
            case Stage::mediaKeys: mediaKeys.handle(type, event, cfg); return false;
            }
            // Reached only if stage holds a value outside the enumerators; the event then passes.
            return false;
        });
    }
};

class SystemHotKeyTable : public ::testing::TestWithParam<SystemHotKeyCase>, protected SystemHotKeys {};
class SystemHotKeyTest : public ::testing::Test, protected SystemHotKeys {};

TEST_P(SystemHotKeyTable, SwallowsAndPostsAsExpected)
{
    const auto& scenario = GetParam();
    // The row's change is applied to a fresh default configuration, as googletest builds a new
    // fixture, with new controllers, for each row.
    world.changeConfig(scenario.configure);
    install(scenario.stage);

    // Returns once the tap has handled the whole script and the scheduler is idle, so the log
    // below is complete.
    world.play(scenario.input);

    EXPECT_EQ(world.swallowed(), scenario.swallowed);
    EXPECT_EQ(world.notify.posts(), scenario.posts);
}

// Uses the row's name in place of an index, so a failure shows which script broke.
INSTANTIATE_TEST_SUITE_P(Scripts, SystemHotKeyTable, ::testing::ValuesIn(cases),
                         [](const auto& testInfo) { return testInfo.param.name; });

// A key-up owed for a consumed key-down is swallowed whatever happened in
// between, or the application would see a lone key-up.
TEST_F(SystemHotKeyTest, LauncherAndClipboardKeyUpsAreSwallowedAfterTheKillSwitchEngaged)
{
    // Sets both chords before the tap goes in: the launcher leaves its modifier trigger, and the
    // clipboard gets a chord on key 9 that the script plays with Shift and Command.
    world.changeConfig([](EffectiveConfig& cfg) {
        cfg.launcher.triggerMode = LauncherTriggerMode::hotKey;
        cfg.clipboard.hotKey = KeyboardHotKey{9, {9}};
    });
    world.installTap([this](InputEventType type, InputEvent& event, const EffectiveConfig& cfg) {
        // The launcher sees every event, the clipboard only those the launcher did not consume.
        // Key 9 must therefore get a false from the launcher, on the way down and up, to reach the
        // clipboard.
        return launcher.handle(type, event, cfg) || clipboard.handle(type, event, cfg);
    });

    // Both keys stay down across the change of configuration, so each controller owes one key-up
    // when the kill switch engages.
    world.play({down(49, ctrl | opt), down(9, shift | cmd)});
    world.changeConfig(killSwitchEngaged);
    // The first two events settle what is owed. The new press of key 49 starts under the kill
    // switch, so its key-down and key-up both pass.
    world.play({up(49, ctrl | opt), up(9, shift | cmd), down(49, ctrl | opt), up(49, ctrl | opt)});

    // Six records from two plays: two key-downs and their two key-ups swallowed, then the later
    // press let through. The posts below stay at two, as that press asked for nothing.
    EXPECT_EQ(world.swallowed(), (std::vector{true, true, true, true, false, false}));
    EXPECT_EQ(world.notify.posts(), (std::vector{launcherToggle, clipboardToggle}));
}

TEST_F(SystemHotKeyTest, EngagingTheKillSwitchWhileTheTriggerIsHeldDisarmsIt)
{
    install(Stage::launcher);
    // Command alone arms the trigger. Releasing it now would toggle the launcher, as in the
    // CommandTappedAlone row.
    world.play({flagsChanged(cmd)});
    world.changeConfig(killSwitchEngaged);
    // The controller learns of the kill switch only through the configuration passed with an
    // event, so one has to arrive while it is engaged. The flags repeat Command because the key is
    // still held.
    world.play({flagsChanged(cmd)});
    world.changeConfig([](EffectiveConfig& cfg) { cfg.killSwitchEngaged = false; });
    // With the switch off again, Command is still down from before, so this event is no new press
    // and must not arm the trigger again. The release that follows then posts nothing.
    world.play({flagsChanged(cmd), flagsChanged(0)});

    EXPECT_TRUE(world.notify.posts().empty());
}

} // namespace
} // namespace tervalin::input_agent
