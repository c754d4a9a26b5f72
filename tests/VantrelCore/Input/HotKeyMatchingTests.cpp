// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/HotKeyMatching.h"
#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KillSwitchValidation.h"

#include "tests/VantrelCore/Input/RemapTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel::core {
namespace {

using namespace remap_test;

// Both forms of one predicate.
struct Predicate {
    // Taken from a plain snapshot of the key, whereas onEvent starts from a platform event with
    // its raw flags. The table runs both on the same key and expects the same answer.
    bool (*onSnapshot)(const KeyboardEventSnapshot&, const EffectiveConfig&);
    bool (*onEvent)(const platform::InputEvent&, const EffectiveConfig&);
};

// The same overloaded name appears twice on purpose: the type of each member selects the overload,
// the first for the snapshot and the second for the event.
const Predicate killSwitch{matchesKillSwitch, matchesKillSwitch};
const Predicate activityMonitor{matchesActivityMonitorHotKey, matchesActivityMonitorHotKey};
const Predicate screenshot{matchesScreenshotHotKey, matchesScreenshotHotKey};
const Predicate launcher{matchesLauncherHotKey, matchesLauncherHotKey};
const Predicate clipboard{matchesClipboardHotKey, matchesClipboardHotKey};

// Holds its configuration and key by value, so a row does not depend on the local variables of
// matchRows() after that function has returned.
struct MatchRow {
    std::string name;
    Predicate predicate;
    EffectiveConfig cfg;
    KeyboardEventSnapshot key;
    bool matches;
};

// Works on its own copy of cfg, so the caller's configuration is unchanged and one base can serve
// many rows. The change is a plain function pointer, which means that a lambda passed here cannot
// capture anything.
EffectiveConfig changed(EffectiveConfig cfg, void (*change)(EffectiveConfig&))
{
    change(cfg);
    return cfg;
}

// Fixes the control key convention, under which the default clipboard chord follows other rules
// than in the rows built with activeConfig alone.
EffectiveConfig linux(const char* frontmost, KeyboardMode mode)
{
    return activeConfig(std::string(frontmost), mode, platform::ShortcutConvention::controlKey);
}

std::vector<MatchRow> matchRows()
{
    // The base for most rows. Its frontmost application has to be editor in smart mode: rows below
    // alter editor's profile on this configuration and expect the clipboard match to disappear.
    const EffectiveConfig active = activeConfig();
    const EffectiveConfig inactive = changed(active, [](EffectiveConfig& c) { c.windowsMode = false; });
    const EffectiveConfig paused = changed(active, [](EffectiveConfig& c) { c.killSwitchEngaged = true; });
    // Built on inactive, so Windows mode is off and the kill switch is engaged at once. A match
    // here shows that neither gate holds back the kill switch chord.
    const EffectiveConfig bothOff = changed(inactive, [](EffectiveConfig& c) { c.killSwitchEngaged = true; });
    const EffectiveConfig launcherByHotKey = changed(active, [](EffectiveConfig& c) {
        c.launcher.triggerMode = LauncherTriggerMode::hotKey;
        c.launcher.triggerHotKey = {KeyCode::space, {Op}};
    });
    // Derived from launcherByHotKey, so Option+Space is still stored as the hot key. The trigger
    // mode alone must keep it from matching.
    const EffectiveConfig launcherByModifier = changed(launcherByHotKey, [](EffectiveConfig& c) {
        c.launcher.triggerMode = LauncherTriggerMode::modifierOnly;
    });
    // Combines terminal, Full swap and a chord other than the default. The default chord is
    // refused in swap for editor, yet this one is expected to match, since it is not tied to where
    // Control+V pastes.
    const EffectiveConfig clipboardControlShiftV = changed(activeConfig(terminal, KeyboardMode::swap), [](EffectiveConfig& c) {
        c.clipboard.hotKey = {KeyCode::v, {Ct | Sh}};
    });

    const auto escape = KeyCode::escape;
    // The three modifiers the kill switch asks for. Its rows add Fn or leave out Cm, and either
    // difference must prevent the match.
    const auto kill = Ct | Op | Cm;

    // Rows are best read against a matching neighbour that differs in one point. For the delete
    // keys, Ct | Op matches and so does Ct | Op | Fn, but Ct | Op | Sh does not; for the
    // screenshot key, the added Fn already prevents the match. When a rule changes, both sides of
    // such a pair need checking.
    return {
        // Kill switch: always armed, all five bits exact, either phase.
        {"KillSwitchWhileInactiveAndPaused", killSwitch, bothOff, down(escape, kill), true},
        {"KillSwitchKeyUp", killSwitch, active, up(escape, kill), true},
        {"KillSwitchWithFnDoesNotMatch", killSwitch, active, down(escape, kill | Fn), false},
        {"KillSwitchMissingModifier", killSwitch, active, down(escape, Ct | Op), false},
        {"KillSwitchOtherKey", killSwitch, active, down(KeyCode::tab, kill), false},

        // Activity monitor: Control+Option with either delete key, fn ignored.
        {"ActivityMonitorDelete", activityMonitor, active, down(KeyCode::deleteKey, Ct | Op), true},
        {"ActivityMonitorForwardDelete", activityMonitor, active, down(KeyCode::forwardDelete, Ct | Op),
         true},
        {"ActivityMonitorForwardDeleteWithFn", activityMonitor, active,
         down(KeyCode::forwardDelete, Ct | Op | Fn), true},
        {"ActivityMonitorKeyUp", activityMonitor, active, up(KeyCode::deleteKey, Ct | Op), true},
        {"ActivityMonitorWithShift", activityMonitor, active, down(KeyCode::deleteKey, Ct | Op | Sh),
         false},
        {"ActivityMonitorControlOnly", activityMonitor, active, down(KeyCode::deleteKey, Ct), false},
        {"ActivityMonitorOtherKey", activityMonitor, active, down(KeyCode::escape, Ct | Op), false},
        {"ActivityMonitorSwitchedOff", activityMonitor,
         changed(active, [](EffectiveConfig& c) { c.keyboard.controlAltDeleteOpensActivityMonitor = false; }),
         down(KeyCode::deleteKey, Ct | Op), false},
        {"ActivityMonitorPaused", activityMonitor, paused, down(KeyCode::deleteKey, Ct | Op), false},
        {"ActivityMonitorInactive", activityMonitor, inactive, down(KeyCode::deleteKey, Ct | Op), false},

        // Screenshot region hot key: exact modifiers.
        {"ScreenshotDefault", screenshot, active, down(KeyCode::s, Sh | Cm), true},
        {"ScreenshotExtraOption", screenshot, active, down(KeyCode::s, Sh | Cm | Op), false},
        {"ScreenshotExtraFn", screenshot, active, down(KeyCode::s, Sh | Cm | Fn), false},
        {"ScreenshotCommandOnly", screenshot, active, down(KeyCode::s, Cm), false},
        {"ScreenshotDisabled", screenshot,
         changed(active, [](EffectiveConfig& c) { c.screenshot.enabled = false; }), down(KeyCode::s, Sh | Cm), false},
        {"ScreenshotPaused", screenshot, paused, down(KeyCode::s, Sh | Cm), false},

        // Launcher: only while triggered by a hot key.
        {"LauncherHotKey", launcher, launcherByHotKey, down(KeyCode::space, Op), true},
        {"LauncherHotKeyExtraShift", launcher, launcherByHotKey, down(KeyCode::space, Op | Sh), false},
        {"LauncherModifierOnlyNeverMatches", launcher, launcherByModifier, down(KeyCode::space, Op),
         false},
        {"LauncherInactive", launcher,
         changed(launcherByHotKey, [](EffectiveConfig& c) { c.windowsMode = false; }), down(KeyCode::space, Op),
         false},

        // Clipboard with the default Command+V: only where Control+V pastes.
        {"ClipboardDefaultInSmartWithPaste", clipboard, active, down(KeyCode::v, Cm), true},
        {"ClipboardDefaultWithFn", clipboard, active, down(KeyCode::v, Cm | Fn), true},
        {"ClipboardDefaultPhysicalControlV", clipboard, active, down(KeyCode::v, Ct), false},
        {"ClipboardDefaultCommandShiftV", clipboard, active, down(KeyCode::v, Cm | Sh), false},
        {"ClipboardDefaultInSwap", clipboard, activeConfig(editor, KeyboardMode::swap),
         down(KeyCode::v, Cm), false},
        {"ClipboardDefaultInModeOff", clipboard, activeConfig(editor, KeyboardMode::off),
         down(KeyCode::v, Cm), false},
        {"ClipboardDefaultInExcludedApp", clipboard, activeConfig(terminal), down(KeyCode::v, Cm), false},
        {"ClipboardDefaultUnderNativePolicy", clipboard,
         changed(active, [](EffectiveConfig& c) { c.keyboard.appProfiles[editor] = {AppKeyboardPolicy::native, {}}; }),
         down(KeyCode::v, Cm), false},
        {"ClipboardDefaultWithPasteDisabled", clipboard,
         changed(active,
                 [](EffectiveConfig& c) {
                     // Smart mode stays on and the paste rule alone is turned off for editor.
                     // Control+V then no longer becomes Command+V, and the default clipboard chord
                     // is expected to give way.
                     c.keyboard.appProfiles[editor] = {AppKeyboardPolicy::custom, {{KeyboardChordID::paste, false}}};
                 }),
         down(KeyCode::v, Cm), false},
        {"ClipboardDefaultWithoutFrontmost", clipboard, activeConfig(std::nullopt), down(KeyCode::v, Cm),
         true},
        {"ClipboardDisabled", clipboard,
         changed(active, [](EffectiveConfig& c) { c.clipboard.enabled = false; }), down(KeyCode::v, Cm), false},
        {"ClipboardPaused", clipboard, paused, down(KeyCode::v, Cm), false},
        {"ClipboardOwnChordIgnoresProfile", clipboard, clipboardControlShiftV,
         down(KeyCode::v, Ct | Sh), true},
        {"ClipboardOwnChordWithFn", clipboard, clipboardControlShiftV, up(KeyCode::v, Ct | Sh | Fn), true},
        {"ClipboardOwnChordExtraOption", clipboard, clipboardControlShiftV,
         down(KeyCode::v, Ct | Sh | Op), false},

        // Clipboard with the default Super+V on Linux: Super+V pastes nowhere
        // but where Full swap makes it Control+V.
        {"LinuxClipboardDefaultInSmart", clipboard, linux(editor, KeyboardMode::smart), down(KeyCode::v, Cm), true},
        {"LinuxClipboardDefaultInExcludedApp", clipboard, linux(terminal, KeyboardMode::smart),
         down(KeyCode::v, Cm), true},
        {"LinuxClipboardDefaultWithPasteDisabled", clipboard,
         changed(linux(editor, KeyboardMode::smart),
                 [](EffectiveConfig& c) {
                     // The same profile as in the earlier row with paste disabled, but the
                     // opposite result: under the control key convention, Super+V does not depend
                     // on the paste rule.
                     c.keyboard.appProfiles[editor] = {AppKeyboardPolicy::custom, {{KeyboardChordID::paste, false}}};
                 }),
         down(KeyCode::v, Cm), true},
        {"LinuxClipboardDefaultInModeOff", clipboard, linux(editor, KeyboardMode::off), down(KeyCode::v, Cm), true},
        {"LinuxClipboardDefaultInSwapPastes", clipboard, linux(editor, KeyboardMode::swap), down(KeyCode::v, Cm),
         false},
        {"LinuxClipboardDefaultInSwapForAnExcludedApp", clipboard, linux(terminal, KeyboardMode::swap),
         down(KeyCode::v, Cm), true},
        {"LinuxClipboardDefaultPhysicalControlV", clipboard, linux(editor, KeyboardMode::smart),
         down(KeyCode::v, Ct), false},
    };
}

class HotKeyMatchTable : public ::testing::TestWithParam<MatchRow> {};

TEST_P(HotKeyMatchTable, MatchesAsExpected)
{
    // A failing row can be found by its name, which is part of the test's name. Each row is
    // checked through both overloads, so a difference between the snapshot and event paths shows
    // up as one failed expectation out of two.
    const MatchRow& row = GetParam();
    EXPECT_EQ(row.predicate.onSnapshot(row.key, row.cfg), row.matches);
    // Caps lock and the other non-modifier flags never take part.
    EXPECT_EQ(row.predicate.onEvent(keyEvent(row.key), row.cfg), row.matches);
}

// GoogleTest builds the test names from these strings, so a new row needs a name that is unique in
// the table and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Rows, HotKeyMatchTable, ::testing::ValuesIn(matchRows()),
                         [](const auto& row) { return row.param.name; });

// GoogleTest constructs the fixture anew for each test, so a test may reset or replace hot keys in
// cfg without affecting the others.
class MatchedScreenshotMode : public ::testing::Test {
protected:
    MatchedScreenshotMode()
    {
        // The window and full screen modes share one chord on purpose. With both matching, only
        // the order in which the modes are tried can decide the result.
        cfg.screenshot.windowHotKey = KeyboardHotKey{KeyCode::f13, {Sh}};
        cfg.screenshot.fullScreenHotKey = KeyboardHotKey{KeyCode::f13, {Sh}};
        cfg.screenshot.scrollingHotKey = KeyboardHotKey{KeyCode::f14, {Sh}};
    }

    // This initializer runs before the constructor's body, although it is written below it, so the
    // hot keys are assigned onto a complete active configuration.
    EffectiveConfig cfg = activeConfig();
};

TEST_F(MatchedScreenshotMode, FirstPresentHotKeyInOrderWins)
{
    EXPECT_EQ(matchedScreenshotMode(down(KeyCode::f13, Sh), cfg), ScreenshotMode::window);
    EXPECT_EQ(matchedScreenshotMode(up(KeyCode::f14, Sh), cfg), ScreenshotMode::scrolling);

    // Removes the first of the two owners of Shift+F13. An unset hot key is passed over, and the
    // same press now reaches full screen.
    cfg.screenshot.windowHotKey.reset();
    EXPECT_EQ(matchedScreenshotMode(down(KeyCode::f13, Sh), cfg), ScreenshotMode::fullScreen);

    // The fixture sets no key for this mode. A stored modifier value of 0 asks for no modifiers at
    // all, which is what down and up produce here without a second argument.
    cfg.screenshot.lastRegionHotKey = KeyboardHotKey{KeyCode::f15, {0}};
    EXPECT_EQ(matchedScreenshotMode(down(KeyCode::f15), cfg), ScreenshotMode::lastRegion);
    // Goes through the overload that takes a platform event, and with a key up, since the phase
    // does not matter.
    EXPECT_EQ(matchedScreenshotMode(keyEvent(up(KeyCode::f15)), cfg), ScreenshotMode::lastRegion);
}

TEST_F(MatchedScreenshotMode, NeedsExactModifiersAndLeavesTheRegionKeyAlone)
{
    // One bit too many gives no mode, and so does the missing Shift in the line that follows.
    EXPECT_EQ(matchedScreenshotMode(down(KeyCode::f13, Sh | Fn), cfg), std::nullopt);
    EXPECT_EQ(matchedScreenshotMode(down(KeyCode::f13), cfg), std::nullopt);
    // This chord does match the screenshot predicate in the table above, but this function reports
    // only the additional modes, so a caller has to ask about the region key separately.
    EXPECT_EQ(matchedScreenshotMode(down(KeyCode::s, Sh | Cm), cfg), std::nullopt);
}

TEST_F(MatchedScreenshotMode, NothingWhileGatedOrDisabled)
{
    // Pausing a copy leaves cfg running, so the second half of the test fails or passes on the
    // enabled flag alone.
    EffectiveConfig paused = cfg;
    paused.killSwitchEngaged = true;
    EXPECT_EQ(matchedScreenshotMode(down(KeyCode::f13, Sh), paused), std::nullopt);

    cfg.screenshot.enabled = false;
    EXPECT_EQ(matchedScreenshotMode(down(KeyCode::f13, Sh), cfg), std::nullopt);
}

TEST(KeyboardHotKeyMatch, NeedsTheKeyAndEveryModifierBitButNotThePhase)
{
    const KeyboardHotKey chord = KeyboardHotKey::defaultKillSwitch();
    // Both variants start from the chord's own modifiers and differ by one bit: withFunction has
    // one more and short_ has one less. The test therefore stays valid if the default chord
    // changes, as long as it includes Option and not Fn.
    const KeyboardModifiers exact = chord.modifiers;
    KeyboardModifiers withFunction = exact;
    withFunction.insert(KeyboardModifiers::function());
    KeyboardModifiers short_ = exact;
    short_.remove(KeyboardModifiers::option());

    EXPECT_TRUE(chord.matches({KeyboardEventPhase::keyDown, chord.keyCode, exact}));
    EXPECT_TRUE(chord.matches({KeyboardEventPhase::keyUp, chord.keyCode, exact}));
    EXPECT_FALSE(chord.matches({KeyboardEventPhase::keyDown, chord.keyCode, withFunction}));
    EXPECT_FALSE(chord.matches({KeyboardEventPhase::keyDown, chord.keyCode, short_}));
    EXPECT_FALSE(chord.matches({KeyboardEventPhase::keyDown, KeyCode::returnKey, exact}));
}

using Issue = KeyboardHotKeyValidationIssue;

// An empty issue list means that the hot key is acceptable as a kill switch.
struct ValidationRow {
    std::string name;
    KeyboardHotKey hotKey;
    std::vector<Issue> issues;
};

class KillSwitchValidationTable : public ::testing::TestWithParam<ValidationRow> {};

TEST_P(KillSwitchValidationTable, ReportsTheExpectedIssues)
{
    // Vectors are compared by element and position, so the order in which issues are reported
    // matters: for Control+C the missing modifier comes before the shortcut conflict.
    EXPECT_EQ(validateKillSwitch(GetParam().hotKey), GetParam().issues);
}

// Shift and Fn do not count towards the two required modifiers: Sh | Cm holds two bits but is
// rejected, while Op | Cm passes. The shortcut conflict needs the exact chord too, as Ct with C
// reports it and Ct | Sh with C does not.
INSTANTIATE_TEST_SUITE_P(
    Rows, KillSwitchValidationTable,
    ::testing::Values(
        ValidationRow{"DefaultIsAcceptable", KeyboardHotKey::defaultKillSwitch(), {}},
        ValidationRow{"ControlC", {KeyCode::c, {Ct}}, {Issue::needsTwoSafetyModifiers, Issue::conflictsWithWindowsShortcut}},
        ValidationRow{"ControlQ", {12, {Ct}}, {Issue::needsTwoSafetyModifiers}},
        ValidationRow{"ControlShiftC", {KeyCode::c, {Ct | Sh}}, {Issue::needsTwoSafetyModifiers}},
        ValidationRow{"ControlFnC", {KeyCode::c, {Ct | Fn}}, {Issue::needsTwoSafetyModifiers}},
        ValidationRow{"ControlOptionC", {KeyCode::c, {Ct | Op}}, {}},
        ValidationRow{"ShiftCommandEscape", {KeyCode::escape, {Sh | Cm}}, {Issue::needsTwoSafetyModifiers}},
        ValidationRow{"OptionCommandEscape", {KeyCode::escape, {Op | Cm}}, {}},
        ValidationRow{"NoModifiers", {KeyCode::escape, {0}}, {Issue::needsTwoSafetyModifiers}}),
    [](const auto& row) { return row.param.name; });

} // namespace
} // namespace vantrel::core
