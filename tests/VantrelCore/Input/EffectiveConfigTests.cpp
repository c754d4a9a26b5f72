// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/EffectiveConfig.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace vantrel::core {
namespace {

using Chords = std::set<KeyboardChordID>;

// Checks how a stored configuration and the facts of the moment become the settings the input side
// acts on. EffectiveConfig::fromConfig copies the normalised sections and adds the kill switch and
// the frontmost application; the object then answers whether events may be transformed, which
// pointer settings fit a device and which keyboard profile applies. The later tables call
// resolveKeyboardProfile directly with a keyboard section and an application id, first for the
// order of its rules and then for the built-in exclusions. The tests share constant tables but no
// changing state.
TEST(EffectiveConfigTest, TakesTheNormalisedSectionsAndTheTwoRunTimeFacts)
{
    VantrelConfig config = VantrelConfig::defaults();
    config.windowsMode = true;
    // Out of range on purpose: normalising brings 12.0 down to 4.0, which is checked at the end.
    // The doubled pinned id below likewise ends up as one entry. Without such values the test
    // could not tell normalised sections from raw ones.
    config.pointer.defaults.mouse.scrollSpeed = 12.0;
    config.taskbar.pinned = {"com.example.a", "com.example.a"};
    config.keyboard.mode = KeyboardMode::swap;
    config.clipboard.enabled = false;

    const EffectiveConfig effective = EffectiveConfig::fromConfig(config, true, "com.example.front");
    const VantrelConfig normalized = config.normalized();

    // Designated initialisers must follow the order in which the fields are declared. A field left
    // out takes its default, so a new section of EffectiveConfig belongs in this list as well, or
    // its copying is not really compared.
    const EffectiveConfig expected{
        .windowsMode = true,
        .killSwitchEngaged = true,
        .pointer = normalized.pointer,
        .keyboard = normalized.keyboard,
        .altTab = normalized.altTab,
        .taskbar = normalized.taskbar,
        .dock = normalized.dock,
        .snapping = normalized.snapping,
        .launcher = normalized.launcher,
        .tray = normalized.tray,
        .finder = normalized.finder,
        .appearance = normalized.appearance,
        .screenshot = normalized.screenshot,
        .clipboard = normalized.clipboard,
        .frontmostBundleID = "com.example.front",
    };
    EXPECT_EQ(effective, expected);
    // These literal values check the normalising itself. The comparison above would also pass if
    // normalized() changed nothing, since both sides come from it.
    EXPECT_EQ(effective.pointer.defaults.mouse.scrollSpeed, 4.0);
    EXPECT_EQ(effective.taskbar.pinned, std::vector<std::string>{"com.example.a"});
    // No frontmost application stays nullopt and does not turn into an empty string.
    EXPECT_EQ(EffectiveConfig::fromConfig(config, false, std::nullopt).frontmostBundleID, std::nullopt);
}

// allowsTransforms is windowsMode and not killSwitch. allowsPointerTransforms is the same with
// pointer.enabled added, so switching the pointer off leaves the other transforms running.
TEST(EffectiveConfigTest, TransformsNeedWindowsModeAndNoKillSwitchAndPointerTransformsThePointerSwitchToo)
{
    struct Row {
        bool windowsMode;
        bool killSwitch;
        bool pointerEnabled;
        bool transforms;
        bool pointerTransforms;
    };
    // The first row has everything in favour. The next three each lack windowsMode, have the kill
    // switch on, or both; the last turns off only the pointer, the one case where the two answers
    // differ.
    for (const Row& row : {
             Row{true, false, true, true, true},
             Row{true, true, true, false, false},
             Row{false, false, true, false, false},
             Row{false, true, true, false, false},
             Row{true, false, false, true, false},
         }) {
        EffectiveConfig effective;
        effective.windowsMode = row.windowsMode;
        effective.killSwitchEngaged = row.killSwitch;
        effective.pointer.enabled = row.pointerEnabled;
        // All rows run in one test, so the trace is what tells which row a failed check belongs
        // to.
        SCOPED_TRACE(::testing::Message() << "windowsMode " << row.windowsMode << " killSwitch " << row.killSwitch
                                          << " pointer " << row.pointerEnabled);
        EXPECT_EQ(effective.allowsTransforms(), row.transforms);
        EXPECT_EQ(effective.allowsPointerTransforms(), row.pointerTransforms);
    }
}

// There are two overloads: by DeviceClass only the class defaults are used, by
// PointerDeviceSignature an entry in perDevice under the device's stableID comes first.
TEST(EffectiveConfigTest, PointerSettingsByClassIgnoreDevicesAndByDevicePreferTheDevicesOwn)
{
    EffectiveConfig effective;
    PointerDeviceSettings own = PointerDeviceSettings::mouseDefaults();
    // One changed value makes the device's own settings differ from the mouse defaults, so the
    // checks can tell which of the two came back.
    own.sensitivity = 2.5;
    effective.pointer.perDevice["mouse-1"] = own;

    // The class lookup still gives the plain defaults although a mouse has its own entry.
    EXPECT_EQ(effective.settings(DeviceClass::mouse), PointerDeviceSettings::mouseDefaults());
    EXPECT_EQ(effective.settings(DeviceClass::trackpad), PointerDeviceSettings::trackpadDefaults());
    PointerDeviceSignature mouse;
    mouse.stableID = "mouse-1";
    PointerDeviceSignature trackpad;
    // "pad-1" has no entry in perDevice, so the lookup falls back to the defaults of the device's
    // class. The class is set here because that fallback depends on it.
    trackpad.stableID = "pad-1";
    trackpad.deviceClass = DeviceClass::trackpad;
    EXPECT_EQ(effective.settings(mouse), own);
    EXPECT_EQ(effective.settings(trackpad), PointerDeviceSettings::trackpadDefaults());
}

// The same object gives different profiles as frontmostBundleID changes; nothing has to be rebuilt
// in between.
TEST(EffectiveConfigTest, KeyboardProfileFollowsTheFrontmostApplication)
{
    EffectiveConfig effective;
    effective.keyboard.appProfiles["com.example.native"] = {AppKeyboardPolicy::native, {}};
    // No application is frontmost yet, so the stored profile does not apply and the policy is
    // windows.
    EXPECT_EQ(effective.effectiveKeyboardProfile().policy, AppKeyboardPolicy::windows);

    effective.frontmostBundleID = "com.example.native";
    // The mode is smart because that is the keyboard section's default; a native profile leaves
    // the mode alone and empties only the chords.
    EXPECT_EQ(effective.effectiveKeyboardProfile(),
              (EffectiveKeyboardProfile{KeyboardMode::smart, AppKeyboardPolicy::native, {}}));
}

using ID = KeyboardChordID;
using Policy = AppKeyboardPolicy;
using Profiles = std::map<std::string, AppKeyboardProfile>;

// Global rules with copy and paste enabled and undo disabled, unless a row
// says otherwise; the exclusion list is always the built-in one.
const std::vector<KeyboardChordRule> someGlobalRules{{ID::copy, true}, {ID::paste, true}, {ID::undo, false}};
// What someGlobalRules comes to: undo is listed but disabled, so it is not in the set.
const Chords someGlobalChords{ID::copy, ID::paste};

struct ProfileCase {
    const char* name;
    KeyboardMode mode;
    // Rules in list order. An id may occur more than once, which some rows use.
    std::vector<KeyboardChordRule> globalChords;
    Profiles appProfiles;
    // Empty when no application is frontmost, which is a different case from an application
    // without a profile.
    std::optional<std::string> frontmost;
    EffectiveKeyboardProfile expected;
};

// Lets GoogleTest show a row by its name; otherwise it would dump the object's bytes. It is found
// through the argument's type, so it has to stay in the same namespace as ProfileCase.
void PrintTo(const ProfileCase& row, std::ostream* out) { *out << row.name; }

class ResolveKeyboardProfileTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ResolveKeyboardProfileTest, ResolvesModePolicyAndChords)
{
    const ProfileCase& row = GetParam();
    // Starts from the defaults and replaces three fields, so the exclusion list stays the built-in
    // one. The rows for com.apple.Terminal depend on that.
    KeyboardConfig keyboard;
    keyboard.mode = row.mode;
    keyboard.globalChords = row.globalChords;
    keyboard.appProfiles = row.appProfiles;

    const EffectiveKeyboardProfile profile = resolveKeyboardProfile(keyboard, row.frontmost);
    EXPECT_EQ(profile.mode, row.expected.mode);
    EXPECT_EQ(profile.policy, row.expected.policy);
    EXPECT_EQ(profile.enabledChords, row.expected.enabledChords);
    // Asks isEnabled about each chord that CaseNames lists, so it must agree with the set both for
    // the chords that are in it and for those that are not.
    for (const auto& [id, name] : CaseNames<KeyboardChordID>::cases)
        EXPECT_EQ(profile.isEnabled(id), row.expected.enabledChords.contains(id)) << name;
}

// The first rule that fits decides: mode off gives native and no chords, even over a custom
// profile; then the application's own profile; then the exclusion list; otherwise windows with the
// global chords. Ids are compared with case, so com.apple.terminal is not excluded. A custom
// profile starts from the enabled global chords and applies its rules in order: from copy and
// paste, the rules copy on, copy off leave paste alone, while copy off, copy on leave both. In the
// global list a disabled save does not keep out the enabled save after it.
INSTANTIATE_TEST_SUITE_P(
    Rules, ResolveKeyboardProfileTest,
    ::testing::Values(
        ProfileCase{"OffBeatsACustomProfile", KeyboardMode::off, someGlobalRules,
                    Profiles{{"com.example.app", {Policy::custom, {{ID::cut, true}}}}}, "com.example.app",
                    {KeyboardMode::off, Policy::native, {}}},
        ProfileCase{"NoFrontmostApplicationGetsTheGlobalChordsDespiteExclusions", KeyboardMode::swap,
                    someGlobalRules, Profiles{}, std::nullopt,
                    {KeyboardMode::swap, Policy::windows, someGlobalChords}},
        ProfileCase{"ExcludedApplicationWithoutProfileGetsNothing", KeyboardMode::smart, someGlobalRules,
                    Profiles{}, "com.apple.Terminal", {KeyboardMode::smart, Policy::native, {}}},
        ProfileCase{"AProfileTakesPrecedenceOverTheExclusion", KeyboardMode::smart, someGlobalRules,
                    Profiles{{"com.apple.Terminal", {Policy::windows, {}}}}, "com.apple.Terminal",
                    {KeyboardMode::smart, Policy::windows, someGlobalChords}},
        ProfileCase{"BundleIdentifiersMatchExactly", KeyboardMode::smart, someGlobalRules,
                    Profiles{{"com.example.app", {Policy::native, {}}}}, "com.example.App",
                    {KeyboardMode::smart, Policy::windows, someGlobalChords}},
        ProfileCase{"ExclusionsMatchExactly", KeyboardMode::smart, someGlobalRules, Profiles{},
                    "com.apple.terminal", {KeyboardMode::smart, Policy::windows, someGlobalChords}},
        ProfileCase{"NativeProfileGetsNothing", KeyboardMode::smart, someGlobalRules,
                    Profiles{{"com.example.app", {Policy::native, {{ID::copy, true}}}}}, "com.example.app",
                    {KeyboardMode::smart, Policy::native, {}}},
        ProfileCase{"LaterCustomRuleWinsSoEnabledAfterDisabledKeepsTheChord", KeyboardMode::smart,
                    someGlobalRules,
                    Profiles{{"com.example.app", {Policy::custom, {{ID::copy, false}, {ID::copy, true}}}}},
                    "com.example.app", {KeyboardMode::smart, Policy::custom, someGlobalChords}},
        ProfileCase{"LaterCustomRuleWinsSoDisabledAfterEnabledDropsTheChord", KeyboardMode::smart,
                    someGlobalRules,
                    Profiles{{"com.example.app", {Policy::custom, {{ID::copy, true}, {ID::copy, false}}}}},
                    "com.example.app", {KeyboardMode::smart, Policy::custom, {ID::paste}}},
        ProfileCase{"CustomProfileMayEnableAChordDisabledGlobally", KeyboardMode::swap, someGlobalRules,
                    Profiles{{"com.example.app", {Policy::custom, {{ID::undo, true}}}}}, "com.example.app",
                    {KeyboardMode::swap, Policy::custom, {ID::copy, ID::paste, ID::undo}}},
        ProfileCase{"CustomProfileOfAnExcludedApplicationStillApplies", KeyboardMode::smart, someGlobalRules,
                    Profiles{{"com.apple.Terminal", {Policy::custom, {}}}}, "com.apple.Terminal",
                    {KeyboardMode::smart, Policy::custom, someGlobalChords}},
        ProfileCase{"AChordEnabledOnceAndDisabledOnceGloballyIsInTheSet", KeyboardMode::smart,
                    {{ID::save, false}, {ID::save, true}, {ID::find, true}, {ID::find, true}}, Profiles{},
                    "com.example.other", {KeyboardMode::smart, Policy::windows, {ID::save, ID::find}}},
        ProfileCase{"AllGlobalRulesDisabledUnderAWindowsProfileGivesAnEmptySet", KeyboardMode::smart,
                    {{ID::copy, false}, {ID::paste, false}},
                    Profiles{{"com.example.app", {Policy::windows, {}}}}, "com.example.app",
                    {KeyboardMode::smart, Policy::windows, {}}}),
    [](const ::testing::TestParamInfo<ProfileCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace vantrel::core

namespace vantrel::core {
namespace {

// Applications of this desktop that keep their Control key out of the box,
// by the name the frontmost application goes by: its desktop entry's id, or
// its window's WM_CLASS class when no entry matches.
struct BuiltInExclusionCase {
    // Only a readable label for failure messages; it takes no part in the lookup and may repeat.
    const char* application;
    // The exact text handed to resolveKeyboardProfile as the frontmost application.
    const char* frontmost;
};

class BuiltInExclusionTest : public ::testing::TestWithParam<BuiltInExclusionCase> {};

// An excluded application must get the native policy and also an empty chord set, since the global
// chords would otherwise still be taken from it.
TEST_P(BuiltInExclusionTest, KeepsItsControlKeyWithoutAProfile)
{
    // The defaults hold no profile for these applications and their mode is not off, as the
    // windows results in the last test show. The native policy here therefore comes from the
    // exclusion list.
    const KeyboardConfig defaults;
    const auto profile = resolveKeyboardProfile(defaults, std::string(GetParam().frontmost));
    EXPECT_EQ(profile.policy, AppKeyboardPolicy::native) << GetParam().application;
    EXPECT_TRUE(profile.enabledChords.empty());
}

// Matching is exact, so an application known by two names needs both: GNOME Terminal appears as
// org.gnome.Terminal and as Gnome-terminal. No name function is given because the labels contain
// spaces and repeat, which test names may not; GoogleTest numbers the cases instead.
INSTANTIATE_TEST_SUITE_P(
    Applications, BuiltInExclusionTest,
    ::testing::Values(
        BuiltInExclusionCase{"xterm (Debian's entry)", "debian-xterm"}, BuiltInExclusionCase{"xterm", "XTerm"},
        BuiltInExclusionCase{"UXTerm", "debian-uxterm"}, BuiltInExclusionCase{"UXTerm", "UXTerm"},
        BuiltInExclusionCase{"GNOME Terminal", "org.gnome.Terminal"},
        BuiltInExclusionCase{"GNOME Terminal", "Gnome-terminal"},
        BuiltInExclusionCase{"Console", "org.gnome.Console"}, BuiltInExclusionCase{"Konsole", "org.kde.konsole"},
        BuiltInExclusionCase{"Xfce Terminal", "xfce4-terminal"}, BuiltInExclusionCase{"LXTerminal", "lxterminal"},
        BuiltInExclusionCase{"MATE Terminal", "mate-terminal"}, BuiltInExclusionCase{"Tilix", "com.gexperts.Tilix"},
        BuiltInExclusionCase{"Terminator", "terminator"}, BuiltInExclusionCase{"kitty", "kitty"},
        BuiltInExclusionCase{"Alacritty", "Alacritty"}, BuiltInExclusionCase{"WezTerm", "org.wezfurlong.wezterm"},
        BuiltInExclusionCase{"foot", "foot"}, BuiltInExclusionCase{"urxvt", "URxvt"},
        BuiltInExclusionCase{"st", "st-256color"}, BuiltInExclusionCase{"Guake", "guake"},
        BuiltInExclusionCase{"Tilda", "tilda"}, BuiltInExclusionCase{"Yakuake", "org.kde.yakuake"},
        BuiltInExclusionCase{"Visual Studio Code", "code"}, BuiltInExclusionCase{"IntelliJ IDEA", "jetbrains-idea"},
        BuiltInExclusionCase{"VirtualBox", "VirtualBox Machine"},
        BuiltInExclusionCase{"Virtual Machine Manager", "virt-manager"},
        BuiltInExclusionCase{"GNOME Boxes", "org.gnome.Boxes"}, BuiltInExclusionCase{"Remmina", "org.remmina.Remmina"},
        BuiltInExclusionCase{"FreeRDP", "xfreerdp"}, BuiltInExclusionCase{"TigerVNC", "vncviewer"},
        BuiltInExclusionCase{"GNOME Connections", "org.gnome.Connections"}));

// The counterpart to the table above: it would fail if the exclusions were matched too widely or
// if the default policy were native for everyone.
TEST(BuiltInExclusions, AnApplicationOfNoneOfTheRolesIsNotExcluded)
{
    const KeyboardConfig defaults;
    // One test covers all the names, so each check prints the one it was testing.
    for (const char* frontmost : {"firefox-esr", "org.gnome.Nautilus", "Tervalin", "TervalinKeyRecorder"})
        EXPECT_EQ(resolveKeyboardProfile(defaults, std::string(frontmost)).policy, AppKeyboardPolicy::windows)
            << frontmost;
}

} // namespace
} // namespace vantrel::core
