// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/PointerDeviceChips.h"
#include "Tervalin/InputSettings/PointerLevelScale.h"
#include "Tervalin/InputSettings/PointerSelection.h"
#include "Tervalin/InputSettings/ScrollPreview.h"
#include "Tervalin/InputSettings/ScrollSupport.h"

#include "tests/Tervalin/InputSettings/PointerDeviceRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <unordered_set>

namespace tervalin::input_settings {
namespace {

using vantrel::core::DeviceClass;
using vantrel::core::PointerConfig;
using vantrel::core::PointerDeviceRecord;
using vantrel::core::PointerDeviceSettings;
using vantrel::core::ScrollDirection;

using testing::knownDevice;

// Tests the value functions behind the pointer settings chooser: the scale between levels and
// multipliers, the row of device chips, the resolving of a selection, the lines on what the scroll
// driver supports, and the scroll preview. A selection names either one device or the defaults of
// a class, and resolving it against a PointerConfig gives the class, the caption and the settings
// in effect. Speeds are stored as multipliers and shown as levels, which is why the preview badge
// depends on the same scale. Each test works on values it builds itself, so the tests share no
// state and can run in any order.
TEST(PointerLevelScaleTest, LevelsStoreTheTableAndMultipliersShowTheNearestLevel)
{
    const double written[] = {0.25, 0.6667, 1.0833, 1.5, 1.9167, 2.3333, 2.75, 3.1667, 3.5833, 4.0};
    // The levels are evenly spaced from 0.25 to 4.0, a step of 3.75 / 9 = 0.41667. Level 3 is 0.25
    // + 2 x 0.41667 = 1.0833, or 13/12. The tolerance is half of the table's last digit.
    for (int level = 1; level <= 10; ++level) {
        EXPECT_NEAR(pointerMultiplier(level), written[level - 1], 0.00005) << "level " << level;
        EXPECT_EQ(pointerLevel(pointerMultiplier(level)), level) << "a stored level shows as itself";
    }
    EXPECT_DOUBLE_EQ(pointerMultiplier(3), 13.0 / 12.0);

    // A multiplier between two levels shows the nearer one: 1.0 lies (1.0 - 0.25) / 0.41667 = 1.8
    // steps above level 1, which makes 2.8 and rounds to 3. Values outside the range, infinity
    // included, stop at 1 or 10. NaN has no nearest level and shows 3, the same as 1.0.
    const struct {
        double multiplier;
        int level;
    } shown[] = {{1.0, 3}, {3.0, 8}, {0.25, 1}, {0.1, 1}, {-2, 1}, {4.0, 10}, {9.0, 10},
                 {std::numeric_limits<double>::infinity(), 10}, {std::nan(""), 3}};
    for (const auto& row : shown)
        EXPECT_EQ(pointerLevel(row.multiplier), row.level) << row.multiplier;

    // Levels are rounded, halves away from zero, and kept in 1...10.
    EXPECT_DOUBLE_EQ(pointerMultiplier(3.5), pointerMultiplier(4));
    EXPECT_DOUBLE_EQ(pointerMultiplier(0), 0.25);
    EXPECT_DOUBLE_EQ(pointerMultiplier(14), 4.0);
    // NaN is treated differently in the two directions: as a level it gives the lowest multiplier,
    // as a multiplier it shows level 3.
    EXPECT_DOUBLE_EQ(pointerMultiplier(std::nan("")), 0.25);
}

TEST(PointerDeviceChipsTest, MiceThenAllMiceThenTrackpadsThenAllTrackpadsInNaturalOrder)
{
    PointerConfig pointer;
    // The devices are listed out of order on purpose, so the order of the chips must come from
    // sorting. Numbers in names compare as numbers, which puts 2 before 10, and case is ignored,
    // or "mouse 2" would come after "Mouse 10". The two names that differ just in case come out as
    // m2, then m2b.
    pointer.knownDevices = {knownDevice("t1", "Magic Trackpad", DeviceClass::trackpad, "Bluetooth"),
                            knownDevice("m10", "Mouse 10", DeviceClass::mouse, "USB"),
                            knownDevice("m2", "mouse 2", DeviceClass::mouse),
                            knownDevice("a", "Aardvark pad", DeviceClass::trackpad, ""),
                            knownDevice("m2b", "Mouse 2", DeviceClass::mouse, "bluetooth low energy")};
    const auto chips = pointerDeviceChips(pointer);

    // The subtitle joins the transport and the class, with each word of the transport capitalised
    // and the rest lowered: "bluetooth low energy" becomes "Bluetooth Low Energy mouse" and "USB"
    // becomes "Usb mouse". A mouse without a transport is just "Mouse".
    const struct {
        PointerSelection selection;
        const char* title;
        const char* subtitle;
        const char* symbol;
        ChipAccent accent;
    } expected[] = {
        {PointerSelection::device("m2"), "mouse 2", "Mouse", "computermouse", ChipAccent::brandAccent},
        {PointerSelection::device("m2b"), "Mouse 2", "Bluetooth Low Energy mouse", "computermouse",
         ChipAccent::brandAccent},
        {PointerSelection::device("m10"), "Mouse 10", "Usb mouse", "computermouse", ChipAccent::brandAccent},
        {PointerSelection::defaults(DeviceClass::mouse), "All mice", "Default for mice", "computermouse",
         ChipAccent::secondary},
        {PointerSelection::device("a"), "Aardvark pad", "Internal", "rectangle.and.hand.point.up.left",
         ChipAccent::secondary},
        {PointerSelection::device("t1"), "Magic Trackpad", "Bluetooth trackpad", "rectangle.and.hand.point.up.left",
         ChipAccent::secondary},
        {PointerSelection::defaults(DeviceClass::trackpad), "All trackpads", "Default",
         "rectangle.and.hand.point.up.left", ChipAccent::secondary},
    };
    // The loop below uses one index for both lists, so a difference in size has to end the test
    // here, before expected is read past its end.
    ASSERT_EQ(chips.size(), std::size(expected));
    for (std::size_t index = 0; index < chips.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(chips[index].selection, expected[index].selection);
        EXPECT_EQ(chips[index].title, expected[index].title);
        EXPECT_EQ(chips[index].subtitle, expected[index].subtitle);
        EXPECT_EQ(chips[index].symbolName, expected[index].symbol);
        EXPECT_EQ(chips[index].accent, expected[index].accent);
    }

    // Without any known device the two class chips remain, so the defaults can still be selected.
    const auto none = pointerDeviceChips(PointerConfig{});
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none[0].title, "All mice");
    EXPECT_EQ(none[1].title, "All trackpads");
}

TEST(PointerSelectionTest, EqualityComparesCaseAndPayload)
{
    const auto mouse = PointerSelection::defaults(DeviceClass::mouse);
    EXPECT_EQ(mouse, PointerSelection::defaults(DeviceClass::mouse));
    EXPECT_NE(mouse, PointerSelection::defaults(DeviceClass::trackpad));
    EXPECT_NE(mouse, PointerSelection::device(""));
    // A device whose id happens to be "mouse" must not be taken for the mouse defaults.
    EXPECT_NE(PointerSelection::device("mouse"), mouse);
    EXPECT_EQ(PointerSelection::device("x"), PointerSelection::device("x"));
    // Four entries go in and three stay, because the mouse defaults appear twice. This needs the
    // hash to agree with equality, or the duplicate could land in another bucket and be kept.
    const std::unordered_set<PointerSelection> set{mouse, PointerSelection::defaults(DeviceClass::mouse),
                                                   PointerSelection::device("x"), PointerSelection::device("y")};
    EXPECT_EQ(set.size(), 3u);
}

TEST(PointerSelectionTest, ResolvesTitleDetailCaptionAndSettingsAndAStaleDeviceFallsBackToTheMouse)
{
    PointerConfig pointer;
    pointer.knownDevices = {knownDevice("pad", "Touchpad", DeviceClass::trackpad), knownDevice("m", "Office Mouse", DeviceClass::mouse)};
    pointer.defaults.mouse.scrollSpeed = 2.0;
    pointer.defaults.trackpad.scrollSpeed = 3.0;
    // The device's entry starts as a copy of its class defaults and then differs in speed, so 0.5
    // below can only come from perDevice and 3.0 only from the class.
    PointerDeviceSettings own = pointer.defaults.trackpad;
    own.scrollSpeed = 0.5;
    pointer.perDevice["pad"] = own;

    const auto pad = resolvePointerSelection(pointer, PointerSelection::device("pad"));
    ASSERT_TRUE(pad.device.has_value());
    EXPECT_EQ(pad.deviceClass, DeviceClass::trackpad);
    EXPECT_EQ(pad.caption(), "Editing Touchpad - each device keeps its own settings.");
    EXPECT_EQ(pad.settings(pointer).scrollSpeed, 0.5);

    const auto mouse = resolvePointerSelection(pointer, PointerSelection::device("m"));
    EXPECT_EQ(mouse.settings(pointer).scrollSpeed, 2.0) << "no entry of its own: the class defaults";

    const auto trackpads = resolvePointerSelection(pointer, PointerSelection::defaults(DeviceClass::trackpad));
    EXPECT_FALSE(trackpads.device.has_value());
    EXPECT_EQ(trackpads.caption(), "Editing All trackpads - default for every trackpad.");
    EXPECT_EQ(trackpads.settings(pointer).scrollSpeed, 3.0);

    // An id that is not among the known devices resolves exactly like the mouse defaults, down to
    // the caption. Code that holds a selection of a device that has since gone still gets usable
    // settings.
    for (const auto& selection : {PointerSelection::device("gone"), PointerSelection::defaults(DeviceClass::mouse)}) {
        const auto resolved = resolvePointerSelection(pointer, selection);
        EXPECT_FALSE(resolved.device.has_value());
        EXPECT_EQ(resolved.deviceClass, DeviceClass::mouse);
        EXPECT_EQ(resolved.caption(), "Editing All mice - default for every mouse.");
        EXPECT_EQ(resolved.settings(pointer).scrollSpeed, 2.0);
    }
}

// Each control that the driver leaves without effect has its line; the
// direction's line shows only where the settings ask for a side-to-side
// direction of its own.
TEST(ScrollSupportTest, WhatTheDriverCannotDoHasItsLine)
{
    const std::string wheels = "Not on Linux: the X server's libinput driver has no speed setting for wheels.";
    const std::string wheelMode = "Not on Linux: the X server's libinput driver has no stepped or smooth setting.";
    const std::string bothWays = "Side-to-side scrolling turns too: libinput reverses both directions together.";
    const auto mouse = PointerDeviceSettings::mouseDefaults();
    const auto pad = PointerDeviceSettings::trackpadDefaults();
    auto padWindows = pad;
    // The direction is the one difference from the trackpad defaults, so the side-to-side line in
    // the third row comes from this change alone.
    padWindows.scrollDirection = ScrollDirection::windows;
    const struct {
        const char* name;
        DeviceClass deviceClass;
        PointerDeviceSettings settings;
        ScrollSupport support;
    } rows[] = {
        {"mouse defaults", DeviceClass::mouse, mouse, {false, false, wheels, wheelMode, ""}},
        {"trackpad defaults", DeviceClass::trackpad, pad, {true, false, "", wheelMode, ""}},
        {"trackpad turned to Windows", DeviceClass::trackpad, padWindows, {true, false, "", wheelMode, bothWays}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(scrollSupport(row.deviceClass, row.settings), row.support) << row.name;
}

TEST(ScrollPreviewTest, TheBadgeShowsWhatTheDriverAppliesAndTheRowsAreFixed)
{
    PointerDeviceSettings settings = PointerDeviceSettings::mouseDefaults();
    settings.steppedScrolling = false;
    EXPECT_EQ(scrollPreviewBadge(settings, DeviceClass::mouse), "Windows") << "a wheel's speed is the driver's";
    // The number is the scroll speed shown as a level, so the 4.0 set below appears as 10. It is
    // left out for a mouse, where the speed setting has no effect.
    EXPECT_EQ(scrollPreviewBadge(settings, DeviceClass::trackpad), "Windows - 3");
    settings.scrollDirection = ScrollDirection::mac;
    settings.scrollSpeed = 4.0;
    // The stepped setting is flipped as well and leaves no trace in the badge, since the driver
    // has no such mode.
    settings.steppedScrolling = true;
    EXPECT_EQ(scrollPreviewBadge(settings, DeviceClass::trackpad), "Natural - 10");
    EXPECT_EQ(scrollPreviewBadge(settings, DeviceClass::mouse), "Natural");

    const auto rows = makePreviewFiles();
    EXPECT_EQ(rows[0].title, "Q2 Roadmap.pdf");
    EXPECT_EQ(rows[4].size, "42 MB");
    // A set drops duplicates, so it ends up as large as the list only if no two rows share an id.
    std::set<std::string> ids;
    for (const PreviewFile& row : rows)
        ids.insert(row.id);
    EXPECT_EQ(ids.size(), rows.size()) << "each row has an identity of its own";
}

} // namespace
} // namespace tervalin::input_settings
