// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyboardRemap.h"
#include "VantrelCore/Input/KeyboardRemapProfile.h"

#include "tests/VantrelCore/Input/RemapTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel::core {
namespace {

using namespace remap_test;

// Runs the remapping over a table in which a row gives a configuration, a typed key and the key
// that must come out, checked once on a snapshot and once on an event rewritten in place.
// Configurations start from activeConfig, and small helpers change a copy of them. Together the
// rows fix the order of the rules: the kill switch first, then the Finder keys, then the
// application's profile and the mode. Separate tests cover the Linux convention, navigation keys
// without chords, and two ways of resolving a profile that must agree. The configuration is passed
// in with each call, so no row depends on another.
struct RemapRow {
    // Becomes the end of the gtest name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    std::string name;
    EffectiveConfig cfg;
    KeyboardEventSnapshot input;
    // Equal to the input when no rule may apply. Such rows matter as much as the others, since
    // they show where a rule has to stop.
    KeyboardEventSnapshot expected;
};

// The rest stays as in the active configuration, where Control+C is remapped, so an unchanged
// Control+C can be put down to this switch.
EffectiveConfig windowsModeOff()
{
    EffectiveConfig cfg = activeConfig();
    cfg.windowsMode = false;
    return cfg;
}

// Takes its argument by value, so the shared smart and Finder configurations passed in stay usable
// for later rows.
EffectiveConfig killSwitchEngaged(EffectiveConfig cfg)
{
    cfg.killSwitchEngaged = true;
    return cfg;
}

// Replaces a profile already stored under that bundle ID, and adds one if there is none. The
// caller's configuration is not changed.
EffectiveConfig withProfile(EffectiveConfig cfg, const std::string& bundleID, AppKeyboardProfile profile)
{
    cfg.keyboard.appProfiles[bundleID] = std::move(profile);
    return cfg;
}

// A custom profile lists just the chords that differ. Paste is not listed here and keeps its
// global setting, so Control+V still becomes Command+V while Control+C stays as typed.
EffectiveConfig copyDisabledForEditor()
{
    return withProfile(activeConfig(), editor, {AppKeyboardPolicy::custom, {{KeyboardChordID::copy, false}}});
}

// The rules stay in the list and are switched off, which lets a custom profile turn one back on:
// with undo enabled for the editor, Control+Z becomes Command+Z again.
EffectiveConfig globalChordsDisabled(EffectiveConfig cfg)
{
    // The loop must take the rules by reference; on copies the change would be lost and the chords
    // would stay enabled.
    for (auto& rule : cfg.keyboard.globalChords)
        rule.enabled = false;
    return cfg;
}

// A plain function pointer accepts the lambdas in the table because they capture nothing. A lambda
// with a capture would not convert. The change is made on a configuration whose frontmost
// application is Finder.
EffectiveConfig finderWith(void (*change)(FinderConfig&), KeyboardMode mode = KeyboardMode::smart)
{
    EffectiveConfig cfg = activeConfig(finder, mode);
    change(cfg.finder);
    return cfg;
}

// For rows that need Finder in another mode but with its key settings untouched.
void keepFinderDefaults(FinderConfig&) {}

std::vector<RemapRow> remapRows()
{
    // Smart mode turns Control into Command for known chords and keeps Shift and Fn:
    // Control+Shift+C becomes Command+Shift+C. With Option or Command also held the key is not a
    // chord and passes as typed. Navigation keys have a table of their own, where Control may be
    // used up (Control+Home gives Command+Up) or kept (Control+PageUp gives Control+Fn+Up), and
    // the other modifiers are carried over.
    const EffectiveConfig smart = activeConfig();
    // Swap exchanges the Control and Command bits on any key, whether or not a chord for it is
    // enabled. With both bits set the exchange changes nothing, and Home with neither passes as
    // typed, since the navigation table belongs to smart mode.
    const EffectiveConfig swap = activeConfig(editor, KeyboardMode::swap);
    // Finder keys match exact modifiers, with Fn tolerated on forward delete. A combination they
    // don't take goes on to the mode's rule: Control+ForwardDelete stays as typed in smart mode
    // but becomes Command+ForwardDelete in swap mode.
    const EffectiveConfig inFinder = activeConfig(finder);

    // Where two rules could both apply, the rows show which one wins. The kill switch stops even
    // the Finder keys. Finder keys in turn come before the mode and the profile, so Return still
    // becomes Command+O with the mode off or under a native policy, while Control+C stays as typed
    // there. A windows profile outranks the default exclusion, so the excluded terminal gets its
    // chords once it has one.
    std::vector<RemapRow> rows = {
        // Gates.
        {"WindowsModeOffLeavesChords", windowsModeOff(), down(KeyCode::c, Ct), down(KeyCode::c, Ct)},
        {"KillSwitchLeavesChords", killSwitchEngaged(smart), down(KeyCode::c, Ct), down(KeyCode::c, Ct)},
        {"KillSwitchLeavesFinderKeys", killSwitchEngaged(inFinder), down(KeyCode::returnKey),
         down(KeyCode::returnKey)},
        {"OwnAppNotRemappedInSmart", activeConfig(ownApp), down(KeyCode::c, Ct), down(KeyCode::c, Ct)},
        {"OwnAppNotRemappedInSwap", activeConfig(ownApp, KeyboardMode::swap), down(KeyCode::c, Ct),
         down(KeyCode::c, Ct)},
        {"OwnAppHomeUnchanged", activeConfig(ownApp), down(KeyCode::home), down(KeyCode::home)},

        // Smart chords: modifiers that qualify and those that do not.
        {"SmartControlShiftC", smart, down(KeyCode::c, Ct | Sh), down(KeyCode::c, Cm | Sh)},
        {"SmartControlFnC", smart, down(KeyCode::c, Ct | Fn), down(KeyCode::c, Cm | Fn)},
        {"SmartControlOptionCUnchanged", smart, down(KeyCode::c, Ct | Op), down(KeyCode::c, Ct | Op)},
        {"SmartCommandCUnchanged", smart, down(KeyCode::c, Cm), down(KeyCode::c, Cm)},
        {"SmartControlCommandCUnchanged", smart, down(KeyCode::c, Ct | Cm), down(KeyCode::c, Ct | Cm)},
        {"SmartPlainCUnchanged", smart, down(KeyCode::c), down(KeyCode::c)},
        {"SmartControlLIsNoChord", smart, down(KeyCode::l, Ct), down(KeyCode::l, Ct)},
        {"SmartKeyUpKeepsPhase", smart, up(KeyCode::c, Ct), up(KeyCode::c, Cm)},
        {"SmartWithoutFrontmostUsesGlobalChords", activeConfig(std::nullopt), down(KeyCode::c, Ct),
         down(KeyCode::c, Cm)},

        // Smart navigation table.
        {"HomeToCommandLeft", smart, down(KeyCode::home), down(KeyCode::leftArrow, Cm)},
        {"ControlHomeToCommandUp", smart, down(KeyCode::home, Ct), down(KeyCode::upArrow, Cm)},
        {"EndToCommandRight", smart, down(KeyCode::end), down(KeyCode::rightArrow, Cm)},
        {"ControlEndToCommandDown", smart, down(KeyCode::end, Ct), down(KeyCode::downArrow, Cm)},
        {"PageUpToFnUp", smart, down(KeyCode::pageUp), down(KeyCode::upArrow, Fn)},
        {"ControlPageUpToControlFnUp", smart, down(KeyCode::pageUp, Ct), down(KeyCode::upArrow, Ct | Fn)},
        {"PageDownToFnDown", smart, down(KeyCode::pageDown), down(KeyCode::downArrow, Fn)},
        {"ShiftPageDownToShiftFnDown", smart, down(KeyCode::pageDown, Sh), down(KeyCode::downArrow, Sh | Fn)},
        {"ShiftHomeSelectsToLineStart", smart, down(KeyCode::home, Sh), down(KeyCode::leftArrow, Sh | Cm)},
        {"OptionEndKeepsOption", smart, down(KeyCode::end, Op), down(KeyCode::rightArrow, Op | Cm)},
        {"NavigationWithoutAnyChord", globalChordsDisabled(smart), down(KeyCode::home), down(KeyCode::leftArrow, Cm)},

        // Profiles.
        {"CustomCopyDisabledLeavesControlC", copyDisabledForEditor(), down(KeyCode::c, Ct), down(KeyCode::c, Ct)},
        {"CustomCopyDisabledStillMapsHome", copyDisabledForEditor(), down(KeyCode::home),
         down(KeyCode::leftArrow, Cm)},
        {"CustomCopyDisabledKeepsPaste", copyDisabledForEditor(), down(KeyCode::v, Ct), down(KeyCode::v, Cm)},
        {"CustomEnablesGloballyDisabledChord",
         withProfile(globalChordsDisabled(smart), editor, {AppKeyboardPolicy::custom, {{KeyboardChordID::undo, true}}}),
         down(KeyCode::z, Ct), down(KeyCode::z, Cm)},
        {"NativePolicyLeavesChords", withProfile(smart, editor, {AppKeyboardPolicy::native, {}}), down(KeyCode::c, Ct),
         down(KeyCode::c, Ct)},
        {"NativePolicyLeavesHome", withProfile(smart, editor, {AppKeyboardPolicy::native, {}}), down(KeyCode::home),
         down(KeyCode::home)},
        {"ExcludedAppUnchangedInSmart", activeConfig(terminal), down(KeyCode::c, Ct), down(KeyCode::c, Ct)},
        {"ExcludedAppUnchangedInSwap", activeConfig(terminal, KeyboardMode::swap), down(KeyCode::c, Cm),
         down(KeyCode::c, Cm)},
        {"ExcludedAppWithWindowsProfileRemapped",
         withProfile(activeConfig(terminal), terminal, {AppKeyboardPolicy::windows, {}}), down(KeyCode::c, Ct),
         down(KeyCode::c, Cm)},
        {"ModeOffLeavesChords", activeConfig(editor, KeyboardMode::off), down(KeyCode::c, Ct), down(KeyCode::c, Ct)},
        {"ModeOffLeavesHome", activeConfig(editor, KeyboardMode::off), down(KeyCode::home), down(KeyCode::home)},

        // Swap mode.
        {"SwapControlCToCommandC", swap, down(KeyCode::c, Ct), down(KeyCode::c, Cm)},
        {"SwapCommandCToControlC", swap, down(KeyCode::c, Cm), down(KeyCode::c, Ct)},
        {"SwapKeepsBothBits", swap, down(40, Ct | Cm), down(40, Ct | Cm)},
        {"SwapKeepsShiftAndOption", swap, down(KeyCode::z, Ct | Sh | Op), down(KeyCode::z, Cm | Sh | Op)},
        {"SwapAnyKey", swap, down(KeyCode::tab, Cm), down(KeyCode::tab, Ct)},
        {"SwapLeavesHome", swap, down(KeyCode::home), down(KeyCode::home)},
        {"SwapIgnoresDisabledChords", globalChordsDisabled(swap), down(KeyCode::c, Ct), down(KeyCode::c, Cm)},

        // Finder keys.
        {"FinderReturnOpens", inFinder, down(KeyCode::returnKey), down(KeyCode::o, Cm)},
        {"FinderShiftReturnGoesToGeneralRule", inFinder, down(KeyCode::returnKey, Sh), down(KeyCode::returnKey, Sh)},
        {"FinderF2Renames", inFinder, down(KeyCode::f2), down(KeyCode::returnKey)},
        {"FinderShiftF2Unchanged", inFinder, down(KeyCode::f2, Sh), down(KeyCode::f2, Sh)},
        {"FinderForwardDeleteTrashes", inFinder, down(KeyCode::forwardDelete), down(KeyCode::deleteKey, Cm)},
        {"FinderFnForwardDeleteDropsFn", inFinder, down(KeyCode::forwardDelete, Fn), down(KeyCode::deleteKey, Cm)},
        {"FinderShiftForwardDeleteDeletesImmediately", inFinder, down(KeyCode::forwardDelete, Sh),
         down(KeyCode::deleteKey, Op | Cm)},
        {"FinderShiftFnForwardDelete", inFinder, down(KeyCode::forwardDelete, Sh | Fn),
         down(KeyCode::deleteKey, Op | Cm)},
        {"FinderControlForwardDeleteGoesToSmartRule", inFinder, down(KeyCode::forwardDelete, Ct),
         down(KeyCode::forwardDelete, Ct)},
        {"FinderControlForwardDeleteGoesToSwapRule", activeConfig(finder, KeyboardMode::swap),
         down(KeyCode::forwardDelete, Ct), down(KeyCode::forwardDelete, Cm)},
        {"FinderControlLOpensGoToFolder", inFinder, down(KeyCode::l, Ct), down(KeyCode::g, Sh | Cm)},
        {"FinderControlShiftLNotCaught", inFinder, down(KeyCode::l, Ct | Sh), down(KeyCode::l, Ct | Sh)},
        {"FinderStillGetsChords", inFinder, down(KeyCode::c, Ct), down(KeyCode::c, Cm)},
        {"FinderReturnOffWhenSwitchedOff", finderWith([](FinderConfig& f) { f.f2RenameEnterOpen = false; }),
         down(KeyCode::returnKey), down(KeyCode::returnKey)},
        {"FinderTrashOffWhenSwitchedOff", finderWith([](FinderConfig& f) { f.deleteToTrash = false; }),
         down(KeyCode::forwardDelete), down(KeyCode::forwardDelete)},
        {"FinderAddressBarOffWhenSwitchedOff", finderWith([](FinderConfig& f) { f.addressBar = false; }),
         down(KeyCode::l, Ct), down(KeyCode::l, Ct)},
        {"FinderKeysInModeOff", finderWith(keepFinderDefaults, KeyboardMode::off), down(KeyCode::returnKey),
         down(KeyCode::o, Cm)},
        {"FinderChordsInModeOffUnchanged", finderWith(keepFinderDefaults, KeyboardMode::off), down(KeyCode::c, Ct),
         down(KeyCode::c, Ct)},
        {"FinderKeysUnderNativePolicy", withProfile(inFinder, finder, {AppKeyboardPolicy::native, {}}),
         down(KeyCode::returnKey), down(KeyCode::o, Cm)},
        {"FinderChordsUnderNativePolicyUnchanged", withProfile(inFinder, finder, {AppKeyboardPolicy::native, {}}),
         down(KeyCode::c, Ct), down(KeyCode::c, Ct)},
    };

    // Exclusion is tested on a copy with Finder added to the list. It switches off the chords but
    // not the Finder keys, the same split as with a native policy.
    EffectiveConfig finderExcluded = inFinder;
    finderExcluded.keyboard.defaultExclusions.push_back(finder);
    rows.push_back({"FinderKeysWhenExcluded", finderExcluded, down(KeyCode::returnKey), down(KeyCode::o, Cm)});
    rows.push_back({"FinderChordsWhenExcludedUnchanged", finderExcluded, down(KeyCode::c, Ct), down(KeyCode::c, Ct)});

    // The chord table: each letter's Control chord becomes its Command chord.
    const std::pair<const char*, std::uint16_t> letters[] = {
        {"Copy", KeyCode::c},        {"Paste", KeyCode::v}, {"Cut", KeyCode::x},         {"Undo", KeyCode::z},
        {"Redo", KeyCode::y},        {"SelectAll", KeyCode::a}, {"Save", KeyCode::s},   {"Find", KeyCode::f},
        {"Print", KeyCode::p},       {"CloseWindow", KeyCode::w}, {"NewTab", KeyCode::t}, {"NewWindow", KeyCode::n},
        {"Open", KeyCode::o},
    };
    // The prefix keeps these names apart from the rows written by hand above. Redo expects
    // Control+Y to come out as Command+Y: a chord changes the modifier and not the key. L is
    // absent because Control+L is no general chord and has a meaning in Finder alone.
    for (const auto& [name, keyCode] : letters)
        rows.push_back({std::string("SmartChord") + name, smart, down(keyCode, Ct), down(keyCode, Cm)});
    return rows;
}

class KeyboardRemapTable : public ::testing::TestWithParam<RemapRow> {};

TEST_P(KeyboardRemapTable, DeliversTheExpectedKey)
{
    const RemapRow& row = GetParam();
    // The snapshot form returns its result, so the row's input can be used again for the event
    // below.
    EXPECT_EQ(remapKeyboard(row.input, row.cfg), row.expected);

    // The event form writes exactly when something changed.
    platform::InputEvent event = keyEvent(row.input);
    // Checks by address that the call returns its own argument, which it has rewritten in place.
    EXPECT_EQ(&remapKeyboard(event, row.cfg), &event);
    // Built from both the typed and the delivered key, so the comparison covers the event as a
    // whole and not just its key code and modifiers.
    EXPECT_EQ(event, expectedKeyEvent(row.input, row.expected));
}

INSTANTIATE_TEST_SUITE_P(Rows, KeyboardRemapTable, ::testing::ValuesIn(remapRows()),
                         [](const auto& row) { return row.param.name; });

// On Linux the applications read Control+C as copy and Home as the line's
// start already: the smart rules deliver every key as typed, so there is
// nothing for the agent to hold back. Full swap still exchanges Control and
// Super, and an application left native keeps both.
TEST(KeyboardRemapOnLinux, SmartModeDeliversEveryKeyAsTypedAndFullSwapExchangesControlAndSuper)
{
    // The other calls to activeConfig in these tests leave this argument out, so the convention
    // has to be named here to reach the Linux behaviour.
    const auto control = platform::ShortcutConvention::controlKey;
    const EffectiveConfig smart = activeConfig(editor, KeyboardMode::smart, control);
    const EffectiveConfig swap = activeConfig(editor, KeyboardMode::swap, control);
    // The terminal is excluded, so even full swap must leave its keys alone; the loop below holds
    // it to the same result as smart mode.
    const EffectiveConfig swapInTerminal = activeConfig(terminal, KeyboardMode::swap, control);
    // Tries key codes 0 to 127 with the 32 combinations of the five modifier bits, 4096 typed keys
    // in all. That includes Home, End and the letter chords, which smart mode rewrites under the
    // default convention.
    for (std::uint16_t keyCode = 0; keyCode < 128; ++keyCode) {
        for (std::int64_t modifiers = 0; modifiers < 32; ++modifiers) {
            const KeyboardEventSnapshot typed = down(keyCode, modifiers);
            // The key code and modifiers go into the message because the loop would otherwise not
            // say which of the combinations failed.
            EXPECT_EQ(remapKeyboard(typed, smart), typed) << keyCode << " with " << modifiers;
            EXPECT_EQ(remapKeyboard(typed, swapInTerminal), typed) << keyCode << " with " << modifiers;
        }
    }
    EXPECT_EQ(remapKeyboard(down(KeyCode::c, Ct), swap), down(KeyCode::c, Cm));
    EXPECT_EQ(remapKeyboard(down(KeyCode::c, Cm | Sh), swap), down(KeyCode::c, Ct | Sh));
    EXPECT_EQ(remapKeyboard(up(KeyCode::v, Ct), swap), up(KeyCode::v, Cm));
    // Home carries neither Control nor Super, so there is nothing to exchange, and swap does not
    // translate navigation keys.
    EXPECT_EQ(remapKeyboard(down(KeyCode::home), swap), down(KeyCode::home));
    // The exchange is not limited to letters: an arrow with Control has its modifier swapped too.
    EXPECT_EQ(remapKeyboard(down(KeyCode::leftArrow, Ct), swap), down(KeyCode::leftArrow, Cm));
}

// Calls the smart rule directly, without gates, profile or mode. The last argument is the set of
// enabled chords, left empty here.
TEST(RemapSmartChord, MapsNavigationKeysEvenWithNoChordEnabled)
{
    // Shift is carried over and Command added, so End with Shift selects to the end of the line.
    EXPECT_EQ(remapSmartChord(KeyCode::end, {Sh}, {}), (RemappedKey{KeyCode::rightArrow, {Sh | Cm}}));
    // With its chord not enabled, C comes back unchanged as an ordinary result, so the caller has
    // to compare it with the input to learn that nothing was remapped.
    EXPECT_EQ(remapSmartChord(KeyCode::c, {Ct}, {}), (RemappedKey{KeyCode::c, {Ct}}));
}

// The allocation-free profile must give the same answer as the general one
// for every kind of application and configuration.
TEST(KeyboardRemapProfile, AgreesWithTheEffectiveProfile)
{
    KeyboardConfig config;
    // Added behind the default rules, so the two resolvers must also agree on how a late entry for
    // copy counts.
    config.globalChords.push_back({KeyboardChordID::copy, false});
    // Index 2 relies on a default KeyboardConfig already holding chord rules; with one appended
    // entry alone it would be out of range.
    config.globalChords[2].enabled = false;
    // Paste is listed twice with opposite settings. The test does not say which entry wins, just
    // that both resolvers choose the same one.
    config.appProfiles["com.example.custom"] = {AppKeyboardPolicy::custom,
                                                {{KeyboardChordID::copy, false},
                                                 {KeyboardChordID::paste, false},
                                                 {KeyboardChordID::paste, true},
                                                 {KeyboardChordID::cut, true}}};
    config.appProfiles["com.example.native"] = {AppKeyboardPolicy::native, {}};
    // The terminal is excluded by default, so giving it a profile tests that both resolvers rank
    // the profile and the exclusion alike.
    config.appProfiles[terminal] = {AppKeyboardPolicy::windows, {}};

    // Covers no frontmost application, applications without a profile, and the three kinds of
    // profile. The upper-case ID differs from a stored one by case alone, so the resolvers must
    // treat case the same way.
    const std::optional<std::string> bundleIDs[] = {std::nullopt,         std::string(editor),
                                                    std::string(terminal), std::string("com.googlecode.iterm2"),
                                                    "com.example.custom",  "com.example.native",
                                                    "COM.EXAMPLE.CUSTOM"};
    // Three modes with seven applications make 21 comparisons. The mode is part of the
    // configuration being resolved, so it is set before the inner loop.
    for (KeyboardMode mode : {KeyboardMode::smart, KeyboardMode::swap, KeyboardMode::off}) {
        config.mode = mode;
        for (const auto& bundleID : bundleIDs) {
            SCOPED_TRACE(bundleID.value_or("none"));
            // The two resolvers return different types, so the allocation-free one is converted
            // before comparing. A new field in the profile has to be carried by that conversion
            // too.
            EXPECT_EQ(resolveKeyboardRemapProfile(config, bundleID).toEffectiveProfile(),
                      resolveKeyboardProfile(config, bundleID));
        }
    }
}

} // namespace
} // namespace vantrel::core
