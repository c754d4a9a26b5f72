// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigTestSupport.h"

#include "VantrelCore/Input/KeyCode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vantrel::core {
namespace {

// Feeds JSON text to decodeConfig and checks what comes out, through two tables and one plain
// test. A row of the accepted table pairs a document with a function that edits the default record
// into the expected one; a row of the rejected table pairs a document with the exact error
// message. Both tables run through a parameterised suite, and the name of the row becomes the name
// of the test case. The last test covers text that is not JSON, where the error has no key path to
// give. Documents that decode are also migrated and normalised on the way, so expected values are
// those after both steps.
template <typename Row>
std::string rowName(const testing::TestParamInfo<Row>& row)
{
    // GoogleTest needs names that are unique within a suite and made of letters and digits, so a
    // row called "Empty-Taskbar" or two rows of one name would stop the run.
    return row.param.name;
}

// A document that decodes, and how the expected record differs from the
// default one.
struct AcceptedDocument {
    // Doubles as the test case name through rowName and as the printed value through PrintTo.
    const char* name;
    const char* document;
    // Edits a default record in place. It is called without a check, so a row that expects plain
    // defaults still supplies an empty lambda; an empty std::function would throw when called.
    std::function<void(VantrelConfig&)> expect;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type. Without it a failure would show the raw bytes of the struct instead of the row's name.
void PrintTo(const AcceptedDocument& row, std::ostream* out)
{
    *out << row.name;
}

// Holds no state of its own; it exists to tie the row type to the TEST_P below and to the
// instantiation after the table.
class AcceptedDocuments : public testing::TestWithParam<AcceptedDocument> {};

// Compares whole records, not just the fields a row mentions. A row therefore also proves that
// everything it leaves out of the document came back with its default value, and a new config
// field is covered here as soon as the record's equality includes it.
TEST_P(AcceptedDocuments, DecodeToTheExpectedRecord)
{
    VantrelConfig expected = VantrelConfig::defaults();
    // The row's edits go on top of the defaults, so they must list each difference the document
    // causes, including indirect ones such as lists that become empty.
    GetParam().expect(expected);
    EXPECT_EQ(decodeConfig(GetParam().document), expected);
}

// A document without "schemaVersion" is migrated like one from the oldest schema, so a row that
// relies on a value the migration rewrites has to state version 7. The rows also mark the edges of
// leniency: null reads as an absent key, 7.0 counts as the integer 7, and a key in the wrong case
// is kept in unknownFields instead of setting the flag.
const AcceptedDocument acceptedDocuments[] = {
    {"EmptyObjectIsTheDefaultRecord", "{}", [](VantrelConfig&) {}},
    {"NullRootKeysReadAsAbsent",
     R"({"schemaVersion":null,"windowsMode":null,"recommendedProfileApplied":null,"onboarding":null,"pointer":null,
         "keyboard":null,"altTab":null,"taskbar":null,"dock":null,"snapping":null,"launcher":null,"tray":null,
         "finder":null,"appearance":null,"screenshot":null,"clipboard":null})",
     [](VantrelConfig&) {}},
    {"FlagsReadFromBooleans", R"({"windowsMode":true,"recommendedProfileApplied":true})",
     [](VantrelConfig& c) {
         c.windowsMode = true;
         c.recommendedProfileApplied = true;
     }},
    {"IntegerWithZeroFractionCounts",
     R"({"schemaVersion":7.0,"onboarding":{"completed":true,"version":2.0}})",
     [](VantrelConfig& c) { c.onboarding = {true, 2}; }},
    {"KeyMatchingIsCaseSensitive", R"({"WindowsMode":true})",
     [](VantrelConfig& c) { c.unknownFields.emplace("WindowsMode", true); }},

    // Keyboard: lenient section, strict inner records.
    {"EmptyKeyboardIsTheDefaultSection", R"({"keyboard":{}})", [](VantrelConfig&) {}},
    {"NullKeyboardMembersTakeTheirDefaults",
     R"({"keyboard":{"mode":null,"globalChords":null,"appProfiles":null,"defaultExclusions":null,
         "controlAltDeleteOpensActivityMonitor":null,"killSwitch":null}})",
     [](VantrelConfig&) {}},
    {"KeyboardFalseStaysFalse", R"({"keyboard":{"controlAltDeleteOpensActivityMonitor":false,"mode":"swap"}})",
     [](VantrelConfig& c) {
         // An explicit false is a value, unlike null, which takes the default in the row above.
         c.keyboard.controlAltDeleteOpensActivityMonitor = false;
         c.keyboard.mode = KeyboardMode::swap;
     }},
    {"EmptyGlobalChordsStayEmpty", R"({"keyboard":{"globalChords":[]}})",
     [](VantrelConfig& c) { c.keyboard.globalChords.clear(); }},
    {"RepeatedGlobalChordsAreKept",
     R"({"keyboard":{"globalChords":[{"id":"copy","enabled":true},{"id":"copy","enabled":false}]}})",
     [](VantrelConfig& c) {
         // Both entries survive in document order even though they share an id and disagree on the
         // flag; decoding neither merges them nor lets the last one win. The list also replaces
         // the default chords instead of adding to them.
         c.keyboard.globalChords = {{KeyboardChordID::copy, true}, {KeyboardChordID::copy, false}};
     }},
    {"AppProfilesAreKeyedByBundleID",
     R"({"keyboard":{"appProfiles":{"com.x":{"policy":"custom","chords":[{"id":"selectAll","enabled":false}]},
                                   "com.y":{"policy":"native","chords":[]}}}})",
     [](VantrelConfig& c) {
         // The keys of the JSON object become the keys of the map, and an empty chord list is
         // accepted for a profile.
         c.keyboard.appProfiles["com.x"] = {AppKeyboardPolicy::custom, {{KeyboardChordID::selectAll, false}}};
         c.keyboard.appProfiles["com.y"] = {AppKeyboardPolicy::native, {}};
     }},
    {"UnnamedModifierBitsAreKept", R"({"keyboard":{"killSwitch":{"keyCode":65535,"modifiers":32}}})",
     [](VantrelConfig& c) { c.keyboard.killSwitch = {65535, {32}}; }},
    // One version recorded Scroll Lock as 128 and Pause as 129; every other
    // stored them, and Print Screen, by the codes of their places.
    {"ScrollLockAndPauseOfEveryVersionAreScrollLockAndPause",
     R"({"schemaVersion":7,"keyboard":{"killSwitch":{"keyCode":129,"modifiers":6}},
         "clipboard":{"enabled":true,"hotKey":{"keyCode":128,"modifiers":8}},
         "launcher":{"triggerMode":"hotKey","triggerHotKey":{"keyCode":113,"modifiers":4}},
         "screenshot":{"hotKey":{"keyCode":105,"modifiers":0},"windowHotKey":{"keyCode":107,"modifiers":1},
                       "fullScreenHotKey":{"keyCode":128,"modifiers":1},"scrollingHotKey":{"keyCode":129,"modifiers":1},
                       "lastRegionHotKey":{"keyCode":130,"modifiers":1}}})",
     [](VantrelConfig& c) {
         // Stored codes are translated wherever a hot key occurs, so this row spreads them over
         // four sections. Here 129 becomes pause, while the launcher's 113 below becomes pause as
         // well. The modifiers pass through unchanged.
         c.keyboard.killSwitch = {KeyCode::pause, {6}};
         // 128 becomes scrollLock, the same key that 107 gives for the window hot key. The
         // document's "enabled":true needs no edit here because it matches the default.
         c.clipboard.hotKey = {KeyCode::scrollLock, {8}};
         c.launcher.triggerMode = LauncherTriggerMode::hotKey;
         c.launcher.triggerHotKey = {KeyCode::pause, {4}};
         // 105 becomes printScreen. The document states version 7 because migrating from schema 4
         // or below puts the default screenshot hot key back, which would hide the stored one.
         c.screenshot.hotKey = {KeyCode::printScreen, {0}};
         c.screenshot.windowHotKey = KeyboardHotKey{KeyCode::scrollLock, {1}};
         c.screenshot.fullScreenHotKey = KeyboardHotKey{KeyCode::scrollLock, {1}};
         c.screenshot.scrollingHotKey = KeyboardHotKey{KeyCode::pause, {1}};
         // 130 lies just past the two specially recorded codes and reads as f13, which shows that
         // the translation of 128 and 129 does not spill over to their neighbour.
         c.screenshot.lastRegionHotKey = KeyboardHotKey{KeyCode::f13, {1}};
     }},

    // Pointer: `defaults` required, the rest lenient.
    {"PointerWithOnlyDefaults",
     R"({"pointer":{"defaults":{
         "mouse":{"scrollDirection":"mac","scrollSpeed":2,"horizontalScrollReversed":false,"steppedScrolling":false,
                  "flatPointer":true,"sensitivity":0.5},
         "trackpad":{"scrollDirection":"mac","scrollSpeed":1,"horizontalScrollReversed":false,"steppedScrolling":false,
                     "flatPointer":false,"sensitivity":1}},
         "perDevice":null,"knownDevices":null,"enabled":null}})",
     [](VantrelConfig& c) { c.pointer.defaults.mouse = {ScrollDirection::mac, 2.0, false, false, true, 0.5}; }},
    // Taskbar: lenient with its own fallbacks and free-text placements.
    {"EmptyTaskbarHasNoPinsAndNoSeedFlag", R"({"taskbar":{}})",
     [](VantrelConfig& c) {
         // A taskbar section that is present but empty differs from one that is absent. Without
         // the section the default record's pins, order and seed flag apply, as for "{}"; with it,
         // missing lists read as empty and the flag as false. Treating the two alike would break
         // either this row or the empty-object row.
         c.taskbar.pinned.clear();
         c.taskbar.order.clear();
         c.taskbar.didSeedDefaultPins = false;
     }},
    {"TaskbarNullsTakeTheirFallbacks",
     R"({"taskbar":{"enabled":null,"tintStrength":null,"pinned":null,"didSeedDefaultPins":null,"tintColor":null}})",
     [](VantrelConfig& c) {
         // Null members fall back just as missing ones do, so the result is the same as for the
         // empty section. The null strength and colour take their default values and need no edit.
         c.taskbar.pinned.clear();
         c.taskbar.order.clear();
         c.taskbar.didSeedDefaultPins = false;
     }},
    {"UnknownPositionIsBottomAndUnknownDisplayModeIsMain",
     R"({"taskbar":{"position":"top","displayMode":"EveryDisplay","pinned":["a"],"order":[],"didSeedDefaultPins":true}})",
     [](VantrelConfig& c) {
         // Position and display mode are not edited because both unknown texts fall back to the
         // default placement. "EveryDisplay" counts as unknown since only "everyDisplay" matches.
         // This leniency covers unknown text only: a number for the position is rejected, and so
         // is an unknown tint.
         c.taskbar.pinned = {"a"};
         c.taskbar.order.clear();
         // Has to be in the document and here, because a taskbar section without it reads as
         // false.
         c.taskbar.didSeedDefaultPins = true;
     }},
    {"KnownPlacementsAreRead",
     R"({"taskbar":{"position":"right","displayMode":"everyDisplay","tint":"gradient","surface":"bottomStrip",
                    "clickBehavior":"raiseOnly","tintStrength":1,"didSeedDefaultPins":true,
                    "pinned":["com.apple.finder"],"order":["com.apple.finder"],
                    "tintColor":{"red":1,"green":0,"blue":0.5,"opacity":0.25}}})",
     [](VantrelConfig& c) {
         c.taskbar.position = TaskbarPosition::right;
         c.taskbar.displayMode = TaskbarDisplayMode::everyDisplay;
         c.taskbar.tint = TaskbarTint::gradient;
         c.taskbar.surface = TaskbarSurface::bottomStrip;
         c.taskbar.clickBehavior = TaskbarClickBehavior::raiseOnly;
         // The document holds the integer 1; number fields accept integers and store them as
         // doubles.
         c.taskbar.tintStrength = 1.0;
         // The components are listed as red, green, blue and opacity. All four lie between 0 and
         // 1, so normalising leaves them alone.
         c.taskbar.tintColor = {1.0, 0.0, 0.5, 0.25};
         c.taskbar.pinned = {"com.apple.finder"};
         c.taskbar.order = {"com.apple.finder"};
         c.taskbar.didSeedDefaultPins = true;
     }},
    {"AltTabNullEnabledIsTrue", R"({"altTab":{"enabled":null,"order":"positional"}})",
     [](VantrelConfig& c) { c.altTab.order = AltTabOrder::positional; }},

    // Application sections of the second group.
    {"LauncherWithOnlyTriggerMode", R"({"launcher":{"triggerMode":"hotKey"}})",
     [](VantrelConfig& c) { c.launcher.triggerMode = LauncherTriggerMode::hotKey; }},
    {"EmptyFinderIsTheDefaultSection", R"({"finder":{}})", [](VantrelConfig&) {}},
    {"EmptyScreenshotIsTheDefaultSection", R"({"screenshot":{}})", [](VantrelConfig&) {}},
    {"ScreenshotOptionalsAndIntegerDoubles",
     R"({"screenshot":{"scrollingHotKey":{"keyCode":2,"modifiers":12},"saveDirectory":"/tmp/s",
                       "jpegQuality":1,"captureDelay":3,"fileFormat":"jpeg"}})",
     [](VantrelConfig& c) {
         // The document has no version, so it goes through the old migration steps, yet this hot
         // key survives: the step that resets a hot key touches the main screenshot one.
         c.screenshot.scrollingHotKey = KeyboardHotKey{2, {12}};
         c.screenshot.saveDirectory = "/tmp/s";
         // Both 1 here and the delay of 3 below are written as integers in the document. They stay
         // inside the limits that normalising applies (at most 1.0 and 10), so they arrive
         // unchanged.
         c.screenshot.jpegQuality = 1.0;
         c.screenshot.captureDelay = 3.0;
         c.screenshot.fileFormat = ScreenshotFormat::jpeg;
     }},
    {"StrictSectionsWithEveryKey",
     R"({"tray":{"clockFlyout":false,"quickToggles":["sound","focus"],
                 "osd":{"enabled":false,"position":"center","style":"compact"},"hideRedundantSystemItems":true},
         "appearance":{"accent":"amber","sounds":{"enabled":true,"set":"minimal"},
                       "cursor":{"showSupportedOnly":false,"largerPointerHint":true,"contrastHint":true},
                       "windowControls":"right"},
         "clipboard":{"enabled":false,"hotKey":{"keyCode":11,"modifiers":10}},
         "dock":{"clickToMinimize":false,"clickBehavior":"minimizeAll"},
         "snapping":{"edgeSnap":false,"cornerSnap":false,"dragTopMaximize":false,"snapAssist":false,"snapLayouts":false,
                     "tilingModifiers":6,"gap":12,"crossDisplayMove":false}})",
     [](VantrelConfig& c) {
         // These sections are strict: leaving out a key fails the whole document, as the rejected
         // rows for the tray, snapping, appearance and clipboard show. The aggregates below list
         // members in declaration order, so reordering fields of the same type in the record would
         // silently change what is compared.
         c.tray = {false, {TrayTileID::sound, TrayTileID::focus}, {false, TrayOSDPosition::center, TrayOSDStyle::compact},
                   true};
         c.appearance = {VantrelAccent::amber, {true, VantrelSoundSet::minimal}, {false, true, true},
                         WindowControlsPlacement::right};
         c.clipboard = {false, {11, {10}}};
         c.dock = {false, TaskbarClickBehavior::minimizeAll};
         // Five flags in a row share one type, and all are false to differ from a section of true
         // values. The gap of 12 lies within 0 to 32 and so is not clamped.
         c.snapping = {false, false, false, false, false, {6}, 12, false};
     }},
};

// Registers one case per row, named like
// Config/AcceptedDocuments.DecodeToTheExpectedRecord/EmptyObjectIsTheDefaultRecord. Without the
// instantiation the TEST_P body would run for no row.
INSTANTIATE_TEST_SUITE_P(Config, AcceptedDocuments, testing::ValuesIn(acceptedDocuments),
                         rowName<AcceptedDocument>);

// A document that fails as a whole, and the message that names where.
struct RejectedDocument {
    const char* name;
    const char* document;
    // The complete text of the error, key path included. Changing the wording in the decoder means
    // changing it here too.
    const char* message;
};

// A separate overload for this row type, needed for the same lookup as the one for accepted rows.
void PrintTo(const RejectedDocument& row, std::ostream* out)
{
    *out << row.name;
}

// A second suite rather than a flag on the first, since a rejected row carries a message where an
// accepted one carries an edit.
class RejectedDocuments : public testing::TestWithParam<RejectedDocument> {};

// Passes only if decodeConfig throws a ConfigDecodeError with the expected text. An exception of
// another type leaves the body and GoogleTest reports it as a failure.
TEST_P(RejectedDocuments, FailWithTheKeyPath)
{
    try {
        decodeConfig(GetParam().document);
        // Reached only when nothing was thrown. FAIL records the failure and returns; it does not
        // throw, so the handler below never sees it.
        FAIL() << "decoded";
    } catch (const ConfigDecodeError& error) {
        // Compares the characters and not the pointers, and the whole message and not a part, so
        // both the path and the reason are fixed.
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// Paths join object members with dots, give array positions from zero in brackets, and quote map
// keys, as in keyboard.appProfiles["com.x"].policy. The third chord of a list is thus
// globalChords[2]. The first failure in field order is the one reported, whatever the order in the
// text: with "taskbar" written before "windowsMode" and both wrong, the message names windowsMode.
// In strict records null counts as missing. Ranges are exact: key code 65535 is accepted above and
// 65536 is refused here.
const RejectedDocument rejectedDocuments[] = {
    {"TopLevelArray", "[]", "the top level is not a JSON object"},
    {"TopLevelString", R"("config")", "the top level is not a JSON object"},
    {"VersionAsString", R"({"schemaVersion":"7"})", "schemaVersion: expected an integer"},
    {"VersionWithFraction", R"({"schemaVersion":1.5})", "schemaVersion: expected an integer"},
    {"VersionBeyondSixtyFourBits", R"({"schemaVersion":18446744073709551615})",
     "schemaVersion: integer out of range (-9223372036854775808...9223372036854775807)"},
    {"FlagAsNumber", R"({"windowsMode":1})", "windowsMode: expected a boolean"},
    {"SectionAsArray", R"({"pointer":[]})", "pointer: expected an object"},
    {"SectionAsNumber", R"({"finder":3})", "finder: expected an object"},
    {"FirstFailingKeyInFieldOrderWins", R"({"taskbar":5,"windowsMode":0})", "windowsMode: expected a boolean"},

    {"KeyboardModeNotACase", R"({"keyboard":{"mode":"Smart"}})", R"(keyboard.mode: unknown value "Smart")"},
    {"KillSwitchWithoutModifiers", R"({"keyboard":{"killSwitch":{"keyCode":53}}})",
     "keyboard.killSwitch.modifiers: missing value"},
    {"KeyCodeBeyondSixteenBits", R"({"keyboard":{"killSwitch":{"keyCode":65536,"modifiers":0}}})",
     "keyboard.killSwitch.keyCode: integer out of range (0...65535)"},
    {"NegativeKeyCode", R"({"keyboard":{"killSwitch":{"keyCode":-1,"modifiers":0}}})",
     "keyboard.killSwitch.keyCode: integer out of range (0...65535)"},
    {"ProfilePolicyNotACase", R"({"keyboard":{"appProfiles":{"com.x":{"policy":"foo","chords":[]}}}})",
     R"(keyboard.appProfiles["com.x"].policy: unknown value "foo")"},
    {"ChordRuleWithNullFlag",
     R"({"keyboard":{"globalChords":[{"id":"copy","enabled":true},{"id":"cut","enabled":true},{"id":"undo","enabled":null}]}})",
     "keyboard.globalChords[2].enabled: missing value"},
    {"ExclusionNotAString", R"({"keyboard":{"defaultExclusions":["a",false]}})",
     "keyboard.defaultExclusions[1]: expected a string"},

    {"PointerWithoutDefaults", R"({"pointer":{"enabled":true}})", "pointer.defaults: missing value"},
    {"DeviceSettingsWithoutSensitivity",
     R"({"pointer":{"defaults":{
         "mouse":{"scrollDirection":"windows","scrollSpeed":1,"horizontalScrollReversed":true,"steppedScrolling":true,
                  "flatPointer":false,"sensitivity":1},
         "trackpad":{"scrollDirection":"mac","scrollSpeed":1,"horizontalScrollReversed":false,"steppedScrolling":false,
                     "flatPointer":false}}}})",
     "pointer.defaults.trackpad.sensitivity: missing value"},
    {"DeviceClassNotACase",
     R"({"pointer":{"defaults":{
         "mouse":{"scrollDirection":"windows","scrollSpeed":1,"horizontalScrollReversed":true,"steppedScrolling":true,
                  "flatPointer":false,"sensitivity":1},
         "trackpad":{"scrollDirection":"mac","scrollSpeed":1,"horizontalScrollReversed":false,"steppedScrolling":false,
                     "flatPointer":false,"sensitivity":1}},
         "knownDevices":[{"signature":{"stableID":"a","deviceClass":"pen"},"displayName":"A"}]}})",
     R"(pointer.knownDevices[0].signature.deviceClass: unknown value "pen")"},

    {"OnboardingWithoutVersion", R"({"onboarding":{"completed":true}})", "onboarding.version: missing value"},
    {"SnappingWithoutGap",
     R"({"snapping":{"edgeSnap":true,"cornerSnap":true,"dragTopMaximize":true,"snapAssist":true,"snapLayouts":true,
                     "tilingModifiers":8,"crossDisplayMove":true}})",
     "snapping.gap: missing value"},
    {"DockBehaviorNotACase", R"({"dock":{"clickToMinimize":true,"clickBehavior":"hide"}})",
     R"(dock.clickBehavior: unknown value "hide")"},
    {"TaskbarPositionAsNumber", R"({"taskbar":{"position":3}})", "taskbar.position: expected a string"},
    {"TaskbarTintNotACase", R"({"taskbar":{"tint":"blue"}})", R"(taskbar.tint: unknown value "blue")"},
    {"TintColorWithoutOpacity", R"({"taskbar":{"tintColor":{"red":1,"green":1,"blue":1}}})",
     "taskbar.tintColor.opacity: missing value"},
    {"PinnedItemNotAString", R"({"taskbar":{"pinned":["a","b",3]}})", "taskbar.pinned[2]: expected a string"},
    {"AltTabFlagAsString", R"({"altTab":{"enabled":"yes"}})", "altTab.enabled: expected a boolean"},

    {"LauncherHotKeyWithoutModifiers", R"({"launcher":{"triggerHotKey":{"keyCode":49}}})",
     "launcher.triggerHotKey.modifiers: missing value"},
    {"TrayWithoutHideRedundantItems",
     R"({"tray":{"clockFlyout":true,"quickToggles":[],"osd":{"enabled":true,"position":"center","style":"windows"}}})",
     "tray.hideRedundantSystemItems: missing value"},
    {"TrayTileNotACase",
     R"({"tray":{"clockFlyout":true,"quickToggles":["focus","wifi"],
                 "osd":{"enabled":true,"position":"center","style":"windows"},"hideRedundantSystemItems":false}})",
     R"(tray.quickToggles[1]: unknown value "wifi")"},
    {"TrayOSDWithoutStyle",
     R"({"tray":{"clockFlyout":true,"quickToggles":[],"osd":{"enabled":true,"position":"center"},
                 "hideRedundantSystemItems":false}})",
     "tray.osd.style: missing value"},
    {"SoundsWithoutSet",
     R"({"appearance":{"accent":"green","sounds":{"enabled":true},
                       "cursor":{"showSupportedOnly":true,"largerPointerHint":false,"contrastHint":false},
                       "windowControls":"native"}})",
     "appearance.sounds.set: missing value"},
    {"AccentNotACase", R"({"appearance":{"accent":"red"}})", R"(appearance.accent: unknown value "red")"},
    {"SaveDirectoryAsNumber", R"({"screenshot":{"saveDirectory":5}})", "screenshot.saveDirectory: expected a string"},
    {"FileFormatNotACase", R"({"screenshot":{"fileFormat":"gif"}})", R"(screenshot.fileFormat: unknown value "gif")"},
    {"OptionalHotKeyIncomplete", R"({"screenshot":{"windowHotKey":{"modifiers":1}}})",
     "screenshot.windowHotKey.keyCode: missing value"},
    {"ClipboardWithoutHotKey", R"({"clipboard":{"enabled":true}})", "clipboard.hotKey: missing value"},
};

// Can share the prefix Config with the accepted rows because the suite names differ.
INSTANTIATE_TEST_SUITE_P(Config, RejectedDocuments, testing::ValuesIn(rejectedDocuments),
                         rowName<RejectedDocument>);

// Separates a syntax error from a wrong value: the text cannot be parsed at all, so no key can be
// blamed.
TEST(ConfigDecoding, TextThatIsNotJSONFailsWithoutAKeyPath)
{
    // In turn: no text, an unclosed object, a trailing comma, a cut-off literal and a number
    // beyond the range of a double, which ends near 1.8e308. The last is well-formed by the
    // grammar but is refused in the same way instead of becoming infinity.
    for (const char* text : {"", "{", "{\"a\":1,}", "nul", "{\"a\":1e400}"}) {
        try {
            decodeConfig(text);
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "decoded: " << text;
        } catch (const ConfigDecodeError& error) {
            EXPECT_EQ(error.path(), "") << text;
            // rfind with position 0 can match only at the start, so this checks a prefix. The rest
            // of the message is left open.
            EXPECT_EQ(std::string(error.what()).rfind("not valid JSON", 0), 0u) << error.what();
        }
    }
}

} // namespace
} // namespace vantrel::core
