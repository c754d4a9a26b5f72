// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigTestSupport.h"

#include "VantrelCore/Config/ConfigNormalization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

namespace vantrel::core {
namespace {

// Checks VantrelConfig::normalized, which returns a corrected copy of a record: numbers are
// clamped or reset, identifier lists lose empties and repeats, and known devices are deduplicated
// and sorted. The table rows change a default record, normalise it and compare the whole result
// with a second edited default record. Separate tests show that the receiver stays as it was, that
// decodeConfig normalises too, and that the built-in records need no correction. The last two
// tests cover the keyboard exclusions, which are filled up with missing built-in entries instead
// of being cleaned.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// A default record changed by `input`, and how its normalised copy differs
// from the default record.
struct NormalizationRow {
    const char* name;
    std::function<void(VantrelConfig&)> input;
    // Starts from a fresh default record, not from the input, so an empty lambda means that the
    // bad values went back to their defaults.
    std::function<void(VantrelConfig&)> expect;
};

void PrintTo(const NormalizationRow& row, std::ostream* out)
{
    *out << row.name;
}

class Normalization : public testing::TestWithParam<NormalizationRow> {};

TEST_P(Normalization, ClampsAndDeduplicates)
{
    VantrelConfig input;
    GetParam().input(input);
    VantrelConfig expected;
    GetParam().expect(expected);

    VantrelConfig normalized = input.normalized();
    EXPECT_EQ(normalized, expected);
    // Normalising must settle in one pass. Otherwise a record would change again each time it is
    // decoded.
    EXPECT_EQ(normalized.normalized(), normalized) << "normalising twice changes nothing";
}

// The class and the stable ID form the signature; the name is only for display, yet it takes part
// in the sort order.
PointerDeviceRecord device(DeviceClass deviceClass, std::string stableID, std::string name)
{
    PointerDeviceRecord record;
    record.signature.stableID = std::move(stableID);
    record.signature.deviceClass = deviceClass;
    record.displayName = std::move(name);
    return record;
}

// Starts from the mouse defaults so that input and expected entries differ in the two speeds
// alone.
PointerDeviceSettings speeds(double scrollSpeed, double sensitivity)
{
    PointerDeviceSettings settings = PointerDeviceSettings::mouseDefaults();
    settings.scrollSpeed = scrollSpeed;
    settings.sensitivity = sensitivity;
    return settings;
}

const NormalizationRow normalizationRows[] = {
    {"PointerSpeedsClampedAndNonFiniteReset",
     [](VantrelConfig& c) {
         // Too large or too small a finite value moves to the nearest limit: 10 becomes 4.0 and
         // 0.1 becomes 0.25.
         c.pointer.defaults.mouse.scrollSpeed = 10;
         c.pointer.defaults.mouse.sensitivity = 0.1;
         // Values that are not finite are reset and not clamped. The trackpad is missing from the
         // expected edits because both its speeds return to the defaults.
         c.pointer.defaults.trackpad.scrollSpeed = nan;
         c.pointer.defaults.trackpad.sensitivity = -infinity;
         // Infinity becomes 1.0 and not the upper limit 4.0, while 2.5 is in range and stays. In
         // the next entry 0.0 rises to 0.25 and NaN becomes 1.0.
         c.pointer.perDevice["a"] = speeds(infinity, 2.5);
         c.pointer.perDevice["b"] = speeds(0.0, nan);
     },
     [](VantrelConfig& c) {
         c.pointer.defaults.mouse.scrollSpeed = 4.0;
         c.pointer.defaults.mouse.sensitivity = 0.25;
         c.pointer.perDevice["a"] = speeds(1.0, 2.5);
         c.pointer.perDevice["b"] = speeds(0.25, 1.0);
     }},
    {"GapClamped", [](VantrelConfig& c) { c.snapping.gap = -5; }, [](VantrelConfig& c) { c.snapping.gap = 0; }},
    {"GapClampedAbove", [](VantrelConfig& c) { c.snapping.gap = 100; }, [](VantrelConfig& c) { c.snapping.gap = 32; }},
    {"GapAtTheSmallestInteger", [](VantrelConfig& c) { c.snapping.gap = std::numeric_limits<std::int64_t>::min(); },
     [](VantrelConfig& c) { c.snapping.gap = 0; }},
    {"TintStrengthAbove", [](VantrelConfig& c) { c.taskbar.tintStrength = 1.5; },
     [](VantrelConfig& c) { c.taskbar.tintStrength = 1.0; }},
    {"TintStrengthBelow", [](VantrelConfig& c) { c.taskbar.tintStrength = -0.2; },
     [](VantrelConfig& c) { c.taskbar.tintStrength = 0.0; }},
    {"TintStrengthNaN", [](VantrelConfig& c) { c.taskbar.tintStrength = nan; }, [](VantrelConfig&) {}},
    {"TintStrengthInfinite", [](VantrelConfig& c) { c.taskbar.tintStrength = -infinity; }, [](VantrelConfig&) {}},
    {"TintColorsClampedAndNonFiniteReset",
     [](VantrelConfig& c) {
         // Non-finite colour components become 0.0 but a non-finite opacity becomes 1.0, so a
         // damaged opacity gives an opaque colour. Finite values are clamped to 0 to 1, here 2.0
         // to 1.0 and -1.0 to 0.0.
         c.taskbar.tintColor = {nan, 2.0, -1.0, infinity};
         c.taskbar.tintColor2 = {infinity, 0.5, -infinity, nan};
     },
     [](VantrelConfig& c) {
         c.taskbar.tintColor = {0.0, 1.0, 0.0, 1.0};
         c.taskbar.tintColor2 = {0.0, 0.5, 0.0, 1.0};
     }},
    {"JpegQuality",
     [](VantrelConfig& c) {
         c.screenshot.jpegQuality = nan;
         // A delay of 12 is cut to 10, while the NaN quality returns to its default and so has no
         // expected edit.
         c.screenshot.captureDelay = 12;
     },
     [](VantrelConfig& c) { c.screenshot.captureDelay = 10; }},
    {"JpegQualityAboveAndDelayNaN",
     [](VantrelConfig& c) {
         c.screenshot.jpegQuality = 1.2;
         c.screenshot.captureDelay = nan;
     },
     [](VantrelConfig& c) { c.screenshot.jpegQuality = 1.0; }},
    {"JpegQualityInfiniteAndDelayNegative",
     [](VantrelConfig& c) {
         // Goes back to the default, whereas the finite 1.2 in the row above is clamped to 1.0.
         c.screenshot.jpegQuality = infinity;
         c.screenshot.captureDelay = -1;
     },
     [](VantrelConfig&) {}},
    {"IdentifierListsLoseEmptiesAndRepeats",
     [](VantrelConfig& c) {
         // The first occurrence decides the position, so the later "A" is the one dropped.
         c.taskbar.pinned = {"", "A", "B", "A"};
         c.taskbar.order = {"B", "B", ""};
         // Comparison is case-sensitive: "x" and "X" both stay.
         c.launcher.pinned = {"x", "X", "x"};
         c.launcher.recent = {"", ""};
     },
     [](VantrelConfig& c) {
         c.taskbar.pinned = {"A", "B"};
         c.taskbar.order = {"B"};
         c.launcher.pinned = {"x", "X"};
         c.launcher.recent = {};
     }},
    {"KnownDevicesDeduplicatedThenSorted",
     [](VantrelConfig& c) {
         // The second m10 is dropped before sorting, so the name "Mouse 10" stays; with "Mouse 1"
         // it would come first. Mice precede trackpads whatever their names. Within a class, names
         // compare without regard to case and with digits as numbers, which puts "mouse 2" before
         // "Mouse 10". Equal names are ordered by stable ID, so "a" comes before "b".
         c.pointer.knownDevices = {
             device(DeviceClass::trackpad, "t", "A trackpad"), device(DeviceClass::mouse, "m10", "Mouse 10"),
             device(DeviceClass::mouse, "m2", "mouse 2"),      device(DeviceClass::mouse, "m10", "Mouse 1"),
             device(DeviceClass::mouse, "b", "Same"),          device(DeviceClass::mouse, "a", "Same"),
         };
     },
     [](VantrelConfig& c) {
         c.pointer.knownDevices = {
             device(DeviceClass::mouse, "m2", "mouse 2"), device(DeviceClass::mouse, "m10", "Mouse 10"),
             device(DeviceClass::mouse, "a", "Same"),     device(DeviceClass::mouse, "b", "Same"),
             device(DeviceClass::trackpad, "t", "A trackpad"),
         };
     }},
    {"EverythingElseUntouched",
     [](VantrelConfig& c) {
         // Normalising does not migrate: the old version number and the Bluetooth tiles stay, as
         // do repeated chords and unknown fields.
         c.schemaVersion = 3;
         c.keyboard.globalChords = {{KeyboardChordID::copy, true}, {KeyboardChordID::copy, true}};
         c.tray.quickToggles = {TrayTileID::bluetooth, TrayTileID::bluetooth};
         c.unknownFields.emplace("x", 1);
     },
     [](VantrelConfig& c) {
         c.schemaVersion = 3;
         c.keyboard.globalChords = {{KeyboardChordID::copy, true}, {KeyboardChordID::copy, true}};
         c.tray.quickToggles = {TrayTileID::bluetooth, TrayTileID::bluetooth};
         c.unknownFields.emplace("x", 1);
     }},
};

INSTANTIATE_TEST_SUITE_P(
    Config, Normalization, testing::ValuesIn(normalizationRows),
    [](const testing::TestParamInfo<NormalizationRow>& row) { return std::string(row.param.name); });

TEST(ConfigNormalization, LeavesTheReceiverUnchanged)
{
    VantrelConfig config;
    // 99 is above the limit of 32, so a version that edited in place would show up here.
    config.snapping.gap = 99;
    VantrelConfig normalized = config.normalized();
    EXPECT_EQ(config.snapping.gap, 99);
    EXPECT_EQ(normalized.snapping.gap, 32);
}

TEST(ConfigNormalization, DecodingNormalises)
{
    // Each value breaks a different rule: 7 and 5 are cut to 1.0, -3 rises to 0.0 and the repeated
    // pin is dropped.
    VantrelConfig config = decodeConfig(
        R"({"taskbar":{"tintStrength":7,"pinned":["a","a"]},"screenshot":{"captureDelay":-3,"jpegQuality":5}})");
    EXPECT_EQ(config.taskbar.tintStrength, 1.0);
    EXPECT_EQ(config.taskbar.pinned, std::vector<std::string>{"a"});
    EXPECT_EQ(config.screenshot.captureDelay, 0.0);
    EXPECT_EQ(config.screenshot.jpegQuality, 1.0);
}

// Holds only while both records keep within the limits, have no repeats in the cleaned lists and
// already contain the built-in exclusions. A new default that breaks one of these fails here.
TEST(ConfigNormalization, DefaultAndRecommendedRecordsAreAlreadyNormal)
{
    EXPECT_EQ(VantrelConfig::defaults().normalized(), VantrelConfig::defaults());
    EXPECT_EQ(VantrelConfig::recommendedWindowsMode().normalized(), VantrelConfig::recommendedWindowsMode());
}

TEST(ConfigNormalization, StableUniqueIDsKeepsFirstOccurrencesInOrder)
{
    // " a" counts as different from "a" because nothing is trimmed; the empty strings and the
    // later "b" and "a" go.
    EXPECT_EQ(stableUniqueIDs({"", "b", "a", "b", " a", "", "a"}), (std::vector<std::string>{"b", "a", " a"}));
    EXPECT_TRUE(stableUniqueIDs({}).empty());
}

} // namespace
} // namespace vantrel::core

namespace vantrel::core {
namespace {

TEST(DefaultExclusionsNormalization, AStoredListKeepsItsOwnEntriesAndGainsTheBuiltInOnesItLacks)
{
    // As a configuration written before the terminals of this desktop were
    // built in, with an entry of the user's own.
    VantrelConfig stored;
    // The repeated entry is deliberate: unlike pins, this list keeps its repeats. The middle entry
    // is also a built-in one and must not be appended again.
    stored.keyboard.defaultExclusions = {"com.example.Own", "com.apple.Terminal", "com.example.Own"};

    const VantrelConfig normalized = stored.normalized();
    const auto& exclusions = normalized.keyboard.defaultExclusions;
    const std::vector<std::string> kept(exclusions.begin(), exclusions.begin() + 3);
    EXPECT_EQ(kept, stored.keyboard.defaultExclusions) << "the stored entries stay first and as they were";
    for (const std::string& id : KeyboardConfig::builtInDefaultExclusions())
        EXPECT_EQ(std::count(exclusions.begin(), exclusions.end(), id), 1) << id;
    // Three entries are stored and one of them is built in, so N built-in entries give 3 + (N - 1)
    // = N + 2.
    EXPECT_EQ(exclusions.size(), KeyboardConfig::builtInDefaultExclusions().size() + 2);
    EXPECT_EQ(normalized.normalized(), normalized) << "normalising twice changes nothing";
}

TEST(DefaultExclusionsNormalization, AStoredFileWithTheOldListLoadsWithTheTerminalsOfThisDesktop)
{
    // Takes the route of a real file, through decodeConfig, to show that the built-in entries are
    // added on loading and placed after the stored ones.
    const VantrelConfig config = decodeConfig(R"({"keyboard": {"defaultExclusions": ["com.apple.Terminal", "my.app"]}})");
    const auto& exclusions = config.keyboard.defaultExclusions;
    EXPECT_EQ(exclusions.front(), "com.apple.Terminal");
    EXPECT_EQ(exclusions[1], "my.app");
    EXPECT_NE(std::find(exclusions.begin(), exclusions.end(), "debian-xterm"), exclusions.end());
}

} // namespace
} // namespace vantrel::core
