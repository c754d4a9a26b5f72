// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigTestSupport.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantrel::core {
namespace {

using platform::json::Value;

// Decodes configuration text into a VantrelConfig, encodes it again and checks that both
// directions agree, for typed fields as well as for members the record has no field for. Some
// tests compare whole text or whole records; others encode to a Value tree and walk it with this
// helper, which takes one object key per step. It throws std::out_of_range naming the first key it
// can't find, so a missing member fails the test instead of reading through null. The result is a
// reference into the tree passed in, which must outlive it. The tests share no state.
const Value& at(const Value& value, std::initializer_list<std::string_view> path)
{
    const Value* current = &value;
    for (auto key : path) {
        current = current->find(key);
        if (current == nullptr)
            throw std::out_of_range(std::string(key));
    }
    return *current;
}

TEST(ConfigRoundTrip, UnknownMembersAtEveryDepthSurviveByteForByte)
{
    // Unknown members at the top (large integers and null among them),
    // inside sections, inside array elements and map entries, and a null
    // written for an absent optional.
    std::string file = readTestData("unknown-members.json");
    // Comparing text instead of records makes the order of members and the spelling of numbers
    // count too. readTestData has already dropped the file's final newline, which the encoder
    // doesn't write.
    EXPECT_EQ(encodeConfig(decodeConfig(file)), file);
}

TEST(ConfigRoundTrip, UnknownMembersSurviveEditsOfTheKnownFields)
{
    VantrelConfig config = decodeConfig(readTestData("unknown-members.json"));
    config.taskbar.enabled = false;
    config.taskbar.pinned.push_back("com.example.new");
    // The device with the kept firmware member moves to another position.
    std::swap(config.pointer.knownDevices[0], config.pointer.knownDevices[1]);
    // After the swap, index 1 holds the device that came first in the file. Its kept members must
    // follow it although both its place and its name have changed.
    config.pointer.knownDevices[1].displayName = "Renamed";
    // The chord with the kept hint changes; a chord without one is removed.
    config.keyboard.globalChords[1].enabled = false;
    // The erase has to come after the edit of index 1: it shifts that chord to index 0, where the
    // checks below look for it.
    config.keyboard.globalChords.erase(config.keyboard.globalChords.begin());

    Value encoded = encodeConfigValue(config);

    EXPECT_EQ(at(encoded, {"taskbar", "futureBadgeStyle"}), Value("numeric"));
    EXPECT_EQ(at(encoded, {"taskbar", "enabled"}), Value(false));
    EXPECT_EQ(at(encoded, {"snapping", "zoneStyle", "radius"}), Value(12));
    // This is 2^64 - 1, the largest unsigned 64-bit integer. It doesn't fit a signed 64-bit
    // integer, and a double would round it to 2^64, so it survives only if the number is kept as
    // unsigned.
    EXPECT_EQ(at(encoded, {"bigCounter"}), Value(18446744073709551615ULL));
    const auto& devices = at(encoded, {"pointer", "knownDevices"}).asArray();
    // ASSERT ends the test here on a wrong size, because the lines below index both elements.
    ASSERT_EQ(devices.size(), 2u);
    // 9007199254740993 is 2^53 + 1, the first positive integer a double can't hold; a detour
    // through double would give 9007199254740992.
    EXPECT_EQ(at(devices[1], {"signature", "firmwareID"}), Value(9007199254740993LL));
    EXPECT_EQ(at(devices[1], {"lastSeen"}), Value("2030-01-01"));
    EXPECT_EQ(at(devices[1], {"displayName"}), Value("Renamed"));
    // This device now sits where the one with lastSeen used to be. A member put back by position
    // alone would turn up here.
    EXPECT_EQ(devices[0].find("lastSeen"), nullptr);
    // Chords carry an "id", so the hint follows its chord to its new place.
    const auto& chords = at(encoded, {"keyboard", "globalChords"}).asArray();
    EXPECT_EQ(at(chords[0], {"id"}), Value("paste"));
    EXPECT_EQ(at(chords[0], {"hint"}), Value("Paste"));
    EXPECT_EQ(at(chords[0], {"enabled"}), Value(false));
    // The dots belong to the key: each entry of the path is one step, and nothing is split.
    EXPECT_EQ(at(encoded, {"keyboard", "appProfiles", "com.example.editor", "note"}), Value("user"));
    EXPECT_EQ(at(at(encoded, {"keyboard", "appProfiles", "com.example.editor", "chords"}).asArray()[0], {"since"}),
              Value(7));
}

// A pointer section whose known devices are out of order and repeat one
// stableID, with unknown members inside the devices, so normalisation moves
// and drops elements that carry kept members.
std::string pointerWithDevices(const std::string& devices)
{
    // The argument is pasted in as JSON text, brackets included, so the caller decides on order
    // and duplicates. The closing braces added after it end the pointer section and the root
    // object.
    return R"({"pointer":{"defaults":{
        "mouse":{"scrollDirection":"windows","scrollSpeed":1,"horizontalScrollReversed":true,"steppedScrolling":true,
                 "flatPointer":false,"sensitivity":1},
        "trackpad":{"scrollDirection":"mac","scrollSpeed":1,"horizontalScrollReversed":false,"steppedScrolling":false,
                    "flatPointer":false,"sensitivity":1}},
        "knownDevices":)" +
           devices + "}}";
}

TEST(ConfigRoundTrip, SavedAndReloadedRecordEqualsTheOneSaved)
{
    // Decoding has to settle the order and the duplicates itself. If it left them for the save to
    // tidy up, the reloaded record would differ from the one in memory.
    const std::string document = pointerWithDevices(R"([
        {"signature":{"stableID":"t","deviceClass":"trackpad"},"displayName":"Pad","seen":1},
        {"signature":{"stableID":"m10","deviceClass":"mouse","port":"A"},"displayName":"Mouse 10"},
        {"signature":{"stableID":"m2","deviceClass":"mouse"},"displayName":"Mouse 2","seen":2},
        {"signature":{"stableID":"m2","deviceClass":"mouse"},"displayName":"Mouse 2 again","seen":3}])");
    VantrelConfig loaded = decodeConfig(document);
    std::string saved = encodeConfig(loaded);
    VantrelConfig reloaded = decodeConfig(saved);

    EXPECT_EQ(reloaded, loaded);
    // A second save must give the same text, or the file would change with each load and save.
    EXPECT_EQ(encodeConfig(reloaded), saved);
    // The members still follow their devices into the sorted order.
    const Value encoded = encodeConfigValue(loaded);
    const auto& devices = at(encoded, {"pointer", "knownDevices"}).asArray();
    // Four entries become three: mice come before trackpads, "Mouse 2" before "Mouse 10" in
    // natural order, and the second m2 is dropped. The result is m2, m10, t, so the kept members
    // read seen 2, port A, seen 1; seen 3 is gone with the duplicate.
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(at(devices[0], {"seen"}), Value(2));
    EXPECT_EQ(at(devices[1], {"signature", "port"}), Value("A"));
    EXPECT_EQ(at(devices[2], {"seen"}), Value(1));
}

TEST(ConfigRoundTrip, DocumentsDifferingOnlyInTheOrderOfKnownDevicesDecodeEqual)
{
    const char* mouse = R"({"signature":{"stableID":"m","deviceClass":"mouse"},"displayName":"M","seen":1})";
    const char* trackpad = R"({"signature":{"stableID":"t","deviceClass":"trackpad"},"displayName":"T","seen":2})";
    // Record equality takes kept members into account, so what is kept must not remember the
    // position a device had in the file, only the device it belongs to.
    EXPECT_EQ(decodeConfig(pointerWithDevices(std::string("[") + trackpad + "," + mouse + "]")),
              decodeConfig(pointerWithDevices(std::string("[") + mouse + "," + trackpad + "]")));
}

TEST(ConfigRoundTrip, DocumentsDifferingOnlyInANestedUnknownMemberDecodeUnequal)
{
    VantrelConfig plain = decodeConfig(R"({"taskbar":{"enabled":false}})");
    VantrelConfig extended = decodeConfig(R"({"taskbar":{"enabled":false,"badge":1}})");
    EXPECT_NE(plain, extended);
    // TaskbarConfig has no place for badge, so the sections are equal and the difference shows
    // only in the whole record. Comparing section by section would miss it.
    EXPECT_EQ(plain.taskbar, extended.taskbar);
}

TEST(ConfigRoundTrip, NullOptionalReadsAsAbsentAndIsWrittenBackAsNull)
{
    // In the typed record a null and a missing member look the same, an empty optional. That the
    // file said null has to be remembered beside the typed fields.
    VantrelConfig config = decodeConfig(R"({"screenshot":{"windowHotKey":null,"saveDirectory":null}})");
    EXPECT_FALSE(config.screenshot.windowHotKey);
    EXPECT_FALSE(config.screenshot.saveDirectory);
    Value encoded = encodeConfigValue(config);
    EXPECT_EQ(at(encoded, {"screenshot", "windowHotKey"}), Value(nullptr));
    EXPECT_EQ(at(encoded, {"screenshot", "saveDirectory"}), Value(nullptr));

    // Once the field has a value, the value is written instead.
    config.screenshot.windowHotKey = KeyboardHotKey{3, {8}};
    // The temporary tree lives until the comparison is done, so the reference that at returns into
    // it is still valid.
    EXPECT_EQ(at(encodeConfigValue(config), {"screenshot", "windowHotKey", "keyCode"}), Value(3));
}

TEST(ConfigRoundTrip, AbsentOptionalsAreLeftOut)
{
    VantrelConfig config;
    PointerDeviceRecord device;
    device.signature.stableID = "x";
    device.displayName = "X";
    config.pointer.knownDevices = {device};
    Value encoded = encodeConfigValue(config);

    const Value& screenshot = at(encoded, {"screenshot"});
    for (auto key : {"windowHotKey", "fullScreenHotKey", "scrollingHotKey", "lastRegionHotKey", "saveDirectory"})
        EXPECT_EQ(screenshot.find(key), nullptr) << key;
    const Value& signature = at(at(encoded, {"pointer", "knownDevices"}).asArray()[0], {"signature"});
    // Counting catches an optional written as null or under another name: only stableID and
    // deviceClass may remain.
    EXPECT_EQ(signature.asObject().size(), 2u);
    // Six is the number of keyboard fields that recordWithEveryFieldChanged sets. They are written
    // even when they hold their defaults.
    EXPECT_EQ(at(encoded, {"keyboard"}).asObject().size(), 6u);
}

// Every field away from its default, and no two neighbouring fields of one
// kind alike, so a field written under or read from its neighbour's key shows.
VantrelConfig recordWithEveryFieldChanged()
{
    // The values must also be ones that normalized() leaves alone, since
    // EveryFieldComesBackAsWritten asserts this before it encodes. A new field needs a value here
    // as well: left at its default, it would compare equal even if it were never written or read.
    VantrelConfig c;
    c.schemaVersion = 8;
    c.windowsMode = true;
    c.recommendedProfileApplied = true;
    c.onboarding = {true, 3};
    c.pointer.defaults.mouse = {ScrollDirection::mac, 1.5, false, false, true, 0.5};
    c.pointer.defaults.trackpad = {ScrollDirection::windows, 2.5, true, true, false, 3.0};
    c.pointer.perDevice["usb-1"] = {ScrollDirection::mac, 0.75, true, false, true, 1.25};
    // The mouse stands before the trackpad because decoding sorts them that way. The second
    // signature leaves its optionals empty, so absent ones make the trip too.
    c.pointer.knownDevices = {{{"usb-1", DeviceClass::mouse, 1133, -2, "MX", "USB"}, "Mouse"},
                              {{"bt-7", DeviceClass::trackpad, {}, {}, {}, {}}, "Pad"}};
    c.pointer.enabled = false;
    c.keyboard.mode = KeyboardMode::off;
    // Only two of the thirteen chords are listed, which also shows that a shorter list is not
    // filled up with the missing ones.
    c.keyboard.globalChords = {{KeyboardChordID::open, false}, {KeyboardChordID::redo, true}};
    c.keyboard.appProfiles["com.x"] = {AppKeyboardPolicy::custom, {{KeyboardChordID::find, false}}};
    // An entry of the user's own; the built-in ones stay after it.
    c.keyboard.defaultExclusions = {"com.y"};
    for (const std::string& id : KeyboardConfig::builtInDefaultExclusions())
        c.keyboard.defaultExclusions.push_back(id);
    c.keyboard.controlAltDeleteOpensActivityMonitor = false;
    c.keyboard.killSwitch = {12, {7}};
    c.altTab = {false, AltTabStyle::appExpose, AltTabScope::display, AltTabOrder::positional, false, true,
                AltTabThumbnailQuality::low};
    // These lists are filled by position. Moving or inserting a field in the struct shifts the
    // values, and between neighbours of the same type the compiler does not notice.
    c.taskbar = {false,
                 TaskbarClickBehavior::raiseOnly,
                 false,
                 true,
                 {"p1", "p2"},
                 {"o1"},
                 false,
                 false,
                 TaskbarSurface::bottomStrip,
                 TaskbarDisplayMode::everyDisplay,
                 TaskbarPosition::left,
                 TaskbarTint::gradient,
                 {0.1, 0.2, 0.3, 0.4},
                 {0.5, 0.6, 0.7, 0.8},
                 0.25,
                 false};
    c.dock = {false, TaskbarClickBehavior::minimizeAll};
    c.snapping = {false, true, false, true, false, {5}, 16, false};
    c.launcher = {LauncherTriggerMode::hotKey, {4}, {40, {3}}, false, true, false, {"l1"}, {"r1", "r2"}, false};
    c.tray = {false, {TrayTileID::sound, TrayTileID::bluetooth}, {false, TrayOSDPosition::center, TrayOSDStyle::compact},
              true};
    c.finder = {false, true, false, true, false, true, false, true};
    c.appearance = {VantrelAccent::graphite, {true, VantrelSoundSet::minimal}, {false, true, false},
                    WindowControlsPlacement::right};
    c.screenshot = {false,
                    {2, {1}},
                    KeyboardHotKey{3, {2}},
                    KeyboardHotKey{4, {3}},
                    KeyboardHotKey{5, {4}},
                    KeyboardHotKey{6, {5}},
                    false,
                    true,
                    "/tmp/shots",
                    ScreenshotFormat::jpeg,
                    false,
                    0.5,
                    2.5,
                    true,
                    "shot ${date}",
                    true,
                    true};
    c.clipboard = {false, {7, {6}}};
    // One unknown member rides along, so the comparison covers unknownFields as well.
    c.unknownFields.emplace("later", JSONObject{{"x", 1}});
    return c;
}

TEST(ConfigRoundTrip, EveryFieldComesBackAsWritten)
{
    VantrelConfig config = recordWithEveryFieldChanged();
    // Checked first, since a value that normalisation changes could make the comparison below fail
    // although the coding is right.
    ASSERT_EQ(config.normalized(), config);
    EXPECT_EQ(decodeConfig(encodeConfig(config)), config);
}

TEST(ConfigRoundTrip, DefaultRecordComesBackEqualWithNothingKept)
{
    VantrelConfig decoded = decodeConfig(encodeConfig(VantrelConfig::defaults()));
    EXPECT_EQ(decoded, VantrelConfig::defaults());
    // A top-level key that encoder and decoder spelled differently would leave its field at the
    // default, but the member would turn up here as unknown.
    EXPECT_TRUE(decoded.unknownFields.empty());
}

TEST(ConfigRoundTrip, UnknownTopLevelMembersOfEveryKindAreKept)
{
    // The value of "i" is 2^63 - 1, the largest signed 64-bit integer; a double would round it up
    // to 2^63.
    VantrelConfig config = decodeConfig(
        R"({"o":{"a":[1,{"b":null}]},"a":[true,"x"],"n":-12.5,"i":9223372036854775807,"s":"t","b":false,"z":null})");
    EXPECT_EQ(config.unknownFields.size(), 7u);
    // A null is a value like the others here: "z" stays in the map and is not treated as missing.
    EXPECT_EQ(config.unknownFields.at("z"), Value(nullptr));
    Value encoded = encodeConfigValue(config);
    for (const auto& [key, value] : config.unknownFields)
        EXPECT_EQ(at(encoded, {key}), value) << key;
}

TEST(ConfigRoundTrip, UnknownFieldUnderAKnownKeyIsNeverWritten)
{
    VantrelConfig config;
    // The clash is made by hand with keys that the record has typed fields for. The typed field
    // wins: 5 must not replace the pointer object, nor "yes" the flag.
    config.unknownFields.emplace("pointer", 5);
    config.unknownFields.emplace("windowsMode", "yes");
    Value encoded = encodeConfigValue(config);
    EXPECT_TRUE(at(encoded, {"pointer"}).isObject());
    EXPECT_EQ(at(encoded, {"windowsMode"}), Value(false));
}

TEST(ConfigRoundTrip, NonFiniteNumbersAreRefusedUntilNormalised)
{
    VantrelConfig config;
    config.pointer.defaults.mouse.scrollSpeed = std::numeric_limits<double>::quiet_NaN();
    config.screenshot.captureDelay = std::numeric_limits<double>::infinity();
    // JSON has no notation for NaN or infinity, so encoding throws instead of writing text that a
    // strict parser would reject.
    EXPECT_THROW(encodeConfig(config), platform::json::WriteError);
    EXPECT_NO_THROW(encodeConfig(config.normalized()));

    VantrelConfig withUnknown;
    // The refusal reaches kept members too, not just the typed fields.
    withUnknown.unknownFields.emplace("ratio", -std::numeric_limits<double>::infinity());
    EXPECT_THROW(encodeConfig(withUnknown), platform::json::WriteError);
}

} // namespace
} // namespace vantrel::core
