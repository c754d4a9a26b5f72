// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigTestSupport.h"

#include "VantrelCore/Config/NaturalOrder.h"

#include <gtest/gtest.h>

namespace vantrel::core {
namespace {

// Checks the rules of single configuration sections, mostly by calling small functions on records
// built by hand: seeding of taskbar pins, enumeration names, modifier bits, lookup and ordering of
// pointer devices, and the contents of the default record. Natural ordering is tested from a table
// whose rows run in both directions, and the order of known devices is tested on names that need
// it. Many expectations are fixed default values and case counts, so a deliberate change to a
// default or an enumeration has to be repeated here.
TEST(TaskbarSeeding, ANewConfigurationPinsNothingUntilTheFileManagerIsPinnedOnce)
{
    // Covers both ways to a fresh record: built in code, and decoded from a file with an empty
    // taskbar section.
    for (const VantrelConfig& fresh : {VantrelConfig::defaults(), decodeConfig(R"({"taskbar":{}})")}) {
        EXPECT_TRUE(fresh.taskbar.pinned.empty());
        EXPECT_TRUE(fresh.taskbar.order.empty());
        EXPECT_FALSE(fresh.taskbar.didSeedDefaultPins);
        EXPECT_EQ(encodeConfig(fresh).find("com.apple.finder"), std::string::npos)
            << "no new file names the other system's file manager";
    }

    TaskbarConfig seeded = seedingDefaultTaskbarPins(VantrelConfig::defaults().taskbar, "org.gnome.Nautilus");
    EXPECT_EQ(seeded.pinned, std::vector<std::string>{"org.gnome.Nautilus"});
    EXPECT_EQ(seeded.order, std::vector<std::string>{"org.gnome.Nautilus"});
    EXPECT_TRUE(seeded.didSeedDefaultPins);

    // A user who unpinned the file manager afterwards keeps it unpinned.
    seeded.pinned.clear();
    // didSeedDefaultPins is still true, and that flag decides. A test for an empty list instead
    // would bring the pin back after the user removed it.
    EXPECT_TRUE(seedingDefaultTaskbarPins(seeded, "org.gnome.Nautilus").pinned.empty());
}

TEST(TaskbarSeeding, AppendsOnlyWhereTheFileManagerIsMissing)
{
    // The flag is still false in a new TaskbarConfig, so seeding takes place. Each list is looked
    // at by itself: pinned already has "nemo" and stays at two entries, while order lacks it and
    // gets it at the end.
    TaskbarConfig taskbar;
    taskbar.pinned = {"a", "nemo"};
    taskbar.order = {"a"};
    TaskbarConfig seeded = seedingDefaultTaskbarPins(taskbar, "nemo");
    EXPECT_EQ(seeded.pinned, (std::vector<std::string>{"a", "nemo"}));
    EXPECT_EQ(seeded.order, (std::vector<std::string>{"a", "nemo"}));
}

TEST(TaskbarEnumerations, OnlyTheBottomEdgeIsHorizontal)
{
    EXPECT_FALSE(isVertical(TaskbarPosition::bottom));
    EXPECT_TRUE(isVertical(TaskbarPosition::left));
    EXPECT_TRUE(isVertical(TaskbarPosition::right));
}

TEST(Enumerations, CaseNamesAreExactAndInDeclarationOrder)
{
    EXPECT_EQ(rawValue(KeyboardChordID::selectAll), "selectAll");
    EXPECT_EQ(caseNamed<KeyboardChordID>("selectAll"), KeyboardChordID::selectAll);
    // Matching is case-sensitive, and an unknown name gives nullopt instead of a nearby case.
    EXPECT_EQ(caseNamed<KeyboardChordID>("SelectAll"), std::nullopt);
    EXPECT_EQ(allCases<KeyboardChordID>().size(), 13u);
    EXPECT_EQ(allCases<KeyboardChordID>().back(), KeyboardChordID::open);
    // The selectable tiles are a subset in an order of their own: TrayTileID::sound exists too but
    // is not offered.
    EXPECT_EQ(selectableTrayTiles(), (std::vector<TrayTileID>{TrayTileID::darkMode, TrayTileID::display,
                                                              TrayTileID::screenshot, TrayTileID::bluetooth,
                                                              TrayTileID::focus}));
}

TEST(KeyboardSection, DefaultsHoldEveryChordAndTheBuiltInExclusions)
{
    KeyboardConfig keyboard;
    // One rule per chord, so this count has to move together with allCases<KeyboardChordID>().
    ASSERT_EQ(keyboard.globalChords.size(), 13u);
    EXPECT_EQ(keyboard.globalChords[0], (KeyboardChordRule{KeyboardChordID::copy, true}));
    EXPECT_EQ(keyboard.defaultExclusions, KeyboardConfig::builtInDefaultExclusions());
    EXPECT_EQ(keyboard.defaultExclusions.front(), "com.apple.Terminal");
    EXPECT_EQ(keyboard.killSwitch, (KeyboardHotKey{53, {14}}));
}

TEST(KeyboardModifierSet, SetOperationsWorkOnTheRawBits)
{
    KeyboardModifiers chord = KeyboardModifiers::control() | KeyboardModifiers::option() | KeyboardModifiers::command();
    EXPECT_EQ(chord.rawValue, 14);
    EXPECT_TRUE(chord.contains(KeyboardModifiers::option()));
    EXPECT_TRUE(KeyboardModifiers::command().isSubsetOf(chord));
    EXPECT_FALSE(chord.isSubsetOf(KeyboardModifiers::command()));
    // 14 is 1110 in binary and 10 is 1010, so the bits they share are 10 itself.
    EXPECT_EQ((chord & KeyboardModifiers{10}).rawValue, 10);
    chord.remove(KeyboardModifiers::control());
    chord.insert(KeyboardModifiers{32});
    // Removing control takes 2 from 14 and leaves 12; inserting 32 then gives 44.
    EXPECT_EQ(chord.rawValue, 44);
    EXPECT_TRUE(KeyboardModifiers{}.isEmpty());
}

TEST(PointerSection, DeviceSettingsComeFromItsOwnEntryElseItsClass)
{
    PointerConfig pointer;
    PointerDeviceSettings custom = PointerDeviceSettings::trackpadDefaults();
    custom.scrollSpeed = 3;
    pointer.perDevice["pad-1"] = custom;

    PointerDeviceSignature ownEntry{"pad-1", DeviceClass::trackpad, 1, 2, "Pad", "USB"};
    // Differs from ownEntry in stableID alone. It still gets the trackpad defaults, because the
    // lookup goes by stableID and not by the rest of the signature.
    PointerDeviceSignature sameProduct{"pad-2", DeviceClass::trackpad, 1, 2, "Pad", "USB"};
    PointerDeviceSignature mouse{"m", DeviceClass::mouse, {}, {}, {}, {}};
    EXPECT_EQ(pointer.settings(ownEntry), custom);
    EXPECT_EQ(pointer.settings(sameProduct), pointer.defaults.trackpad);
    EXPECT_EQ(pointer.settings(mouse), pointer.defaults.mouse);
    // Comparing addresses shows that operator[] hands out the stored settings themselves, not a
    // copy.
    EXPECT_EQ(&pointer.defaults[DeviceClass::trackpad], &pointer.defaults.trackpad);
}

TEST(PointerSection, UniqueDevicesKeepTheFirstOfEachStableID)
{
    PointerDeviceRecord first{{"x", DeviceClass::mouse, {}, {}, {}, {}}, "First"};
    PointerDeviceRecord second{{"x", DeviceClass::trackpad, {}, {}, {}, {}}, "Second"};
    PointerDeviceRecord other{{"y", DeviceClass::mouse, {}, {}, {}, {}}, "Other"};
    // The record named "Second" comes first in the input and therefore wins. Only stableID decides
    // what a duplicate is, even where class and name differ, and the survivors keep their input
    // order.
    EXPECT_EQ(uniquePointerDevices({second, other, first}), (std::vector<PointerDeviceRecord>{second, other}));
}

TEST(PointerSection, KnownDeviceOrderIsClassThenNaturalNameThenStableID)
{
    // The stableIDs run against the expected order in the first pairs: "Zed" has 1 and precedes
    // "Alpha" with 0, "Mouse 2" has 9 and precedes "Mouse 10" with 0. A comparison that looked at
    // them too early would fail.
    PointerDeviceRecord mouseZ{{"1", DeviceClass::mouse, {}, {}, {}, {}}, "Zed"};
    PointerDeviceRecord trackpadA{{"0", DeviceClass::trackpad, {}, {}, {}, {}}, "Alpha"};
    PointerDeviceRecord mouse2{{"9", DeviceClass::mouse, {}, {}, {}, {}}, "Mouse 2"};
    PointerDeviceRecord mouse10{{"0", DeviceClass::mouse, {}, {}, {}, {}}, "Mouse 10"};
    PointerDeviceRecord mouse10b{{"1", DeviceClass::mouse, {}, {}, {}, {}}, "mouse 10"};
    EXPECT_TRUE(knownDeviceOrderBefore(mouseZ, trackpadA));
    EXPECT_FALSE(knownDeviceOrderBefore(trackpadA, mouseZ));
    EXPECT_TRUE(knownDeviceOrderBefore(mouse2, mouse10));
    // The names differ only in case and count as equal, so stableID breaks the tie, 0 before 1.
    EXPECT_TRUE(knownDeviceOrderBefore(mouse10, mouse10b));
    // A record must not come before itself: std::sort requires a strict order, and its behaviour
    // is undefined without one.
    EXPECT_FALSE(knownDeviceOrderBefore(mouse10, mouse10));
}

// The expected result has to be exactly -1, 0 or 1, since the test compares it for equality and
// negates it for the swapped pair.
struct NaturalRow {
    const char* lhs;
    const char* rhs;
    int expected;
};

class NaturalCompare : public testing::TestWithParam<NaturalRow> {};

TEST_P(NaturalCompare, OrdersLikeAFileBrowser)
{
    const auto& row = GetParam();
    EXPECT_EQ(naturalCompare(row.lhs, row.rhs), row.expected) << row.lhs << " vs " << row.rhs;
    EXPECT_EQ(naturalCompare(row.rhs, row.lhs), -row.expected) << row.rhs << " vs " << row.lhs;
}

// Runs of digits compare by value, so 2 precedes 10 and 007 equals 7. The two longest runs exceed
// 64 bits, so they can't be compared by parsing them into a built-in 64-bit integer. Case is
// ignored outside ASCII too. An accent counts only between names that are otherwise equal: "Elan"
// precedes "Élan", yet "Élan" stays before "Zebra", where plain code point order would put it
// last. A result of 0 doesn't mean identical text, so sorting needs a further key.
INSTANTIATE_TEST_SUITE_P(Config, NaturalCompare,
                         testing::Values(NaturalRow{"Mouse 2", "Mouse 10", -1}, NaturalRow{"mouse", "MOUSE", 0},
                                         NaturalRow{"a007", "a7", 0}, NaturalRow{"a", "ab", -1},
                                         NaturalRow{"", "", 0}, NaturalRow{"x9", "xa", -1},
                                         NaturalRow{"99999999999999999999999", "100000000000000000000000", -1},
                                         NaturalRow{"b1", "a2", 1}, NaturalRow{"Pad", "pad 1", -1},
                                         // Devices are named in every language.
                                         NaturalRow{"ÄRGER Maus", "ärger maus", 0},
                                         NaturalRow{"Мышь 2", "мышь 10", -1},
                                         NaturalRow{"Élan", "Zebra", -1}, NaturalRow{"Elan", "Élan", -1},
                                         NaturalRow{"Maus", "Mäuse", -1}));

TEST(RecommendedProfile, DiffersFromTheDefaultsInTheTwoFlagsOnly)
{
    VantrelConfig recommended = VantrelConfig::recommendedWindowsMode();
    VantrelConfig defaults = VantrelConfig::defaults();
    EXPECT_NE(recommended, defaults);
    // Setting these two flags must turn the defaults into the recommended record exactly; a
    // difference in another field fails the comparison.
    defaults.windowsMode = true;
    defaults.recommendedProfileApplied = true;
    EXPECT_EQ(recommended, defaults);
    // Together with the line above, this means that the recommended pointer settings equal the
    // default ones.
    EXPECT_EQ(recommended.pointer, PointerConfig::recommendedDefaults());
}

TEST(DefaultRecord, HoldsTheValuesTheRulesDependOn)
{
    VantrelConfig config = VantrelConfig::defaults();
    EXPECT_EQ(config.schemaVersion, 7);
    EXPECT_TRUE(config.launcher.searchFiles);
    EXPECT_EQ(config.screenshot.hotKey, (KeyboardHotKey{1, {9}}));
    // Of the selectable tiles, bluetooth is the one not switched on by default.
    EXPECT_EQ(config.tray.quickToggles, (std::vector<TrayTileID>{TrayTileID::darkMode, TrayTileID::display,
                                                                 TrayTileID::screenshot, TrayTileID::focus}));
    EXPECT_EQ(config.taskbar.tintStrength, 0.45);
    EXPECT_EQ(config.taskbar.tintColor, RGBAColor::brandBlue());
    EXPECT_EQ(config.launcher.triggerHotKey, (KeyboardHotKey{49, {6}}));
    EXPECT_EQ(config.pointer.defaults.mouse, (PointerDeviceSettings{ScrollDirection::windows, 1, true, true, false, 1}));
}

} // namespace
} // namespace vantrel::core
