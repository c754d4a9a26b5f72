#include "ConfigTestSupport.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantrel::core {
namespace {

using platform::json::Value;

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
    EXPECT_EQ(encodeConfig(decodeConfig(file)), file);
}

TEST(ConfigRoundTrip, UnknownMembersSurviveEditsOfTheKnownFields)
{
    VantrelConfig config = decodeConfig(readTestData("unknown-members.json"));
    config.taskbar.enabled = false;
    config.taskbar.pinned.push_back("com.example.new");
    // The device with the kept firmware member moves to another position.
    std::swap(config.pointer.knownDevices[0], config.pointer.knownDevices[1]);
    config.pointer.knownDevices[1].displayName = "Renamed";
    // The chord with the kept hint changes; a chord without one is removed.
    config.keyboard.globalChords[1].enabled = false;
    config.keyboard.globalChords.erase(config.keyboard.globalChords.begin());

    Value encoded = encodeConfigValue(config);

    EXPECT_EQ(at(encoded, {"taskbar", "futureBadgeStyle"}), Value("numeric"));
    EXPECT_EQ(at(encoded, {"taskbar", "enabled"}), Value(false));
    EXPECT_EQ(at(encoded, {"snapping", "zoneStyle", "radius"}), Value(12));
    EXPECT_EQ(at(encoded, {"bigCounter"}), Value(18446744073709551615ULL));
    const auto& devices = at(encoded, {"pointer", "knownDevices"}).asArray();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(at(devices[1], {"signature", "firmwareID"}), Value(9007199254740993LL));
    EXPECT_EQ(at(devices[1], {"lastSeen"}), Value("2030-01-01"));
    EXPECT_EQ(at(devices[1], {"displayName"}), Value("Renamed"));
    EXPECT_EQ(devices[0].find("lastSeen"), nullptr);
    // Chords carry an "id", so the hint follows its chord to its new place.
    const auto& chords = at(encoded, {"keyboard", "globalChords"}).asArray();
    EXPECT_EQ(at(chords[0], {"id"}), Value("paste"));
    EXPECT_EQ(at(chords[0], {"hint"}), Value("Paste"));
    EXPECT_EQ(at(chords[0], {"enabled"}), Value(false));
    EXPECT_EQ(at(encoded, {"keyboard", "appProfiles", "com.example.editor", "note"}), Value("user"));
    EXPECT_EQ(at(at(encoded, {"keyboard", "appProfiles", "com.example.editor", "chords"}).asArray()[0], {"since"}),
              Value(7));
}

// A pointer section whose known devices are out of order and repeat one
// stableID, with unknown members inside the devices, so normalisation moves
// and drops elements that carry kept members.
std::string pointerWithDevices(const std::string& devices)
{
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
    const std::string document = pointerWithDevices(R"([
        {"signature":{"stableID":"t","deviceClass":"trackpad"},"displayName":"Pad","seen":1},
        {"signature":{"stableID":"m10","deviceClass":"mouse","port":"A"},"displayName":"Mouse 10"},
        {"signature":{"stableID":"m2","deviceClass":"mouse"},"displayName":"Mouse 2","seen":2},
        {"signature":{"stableID":"m2","deviceClass":"mouse"},"displayName":"Mouse 2 again","seen":3}])");
    VantrelConfig loaded = decodeConfig(document);
    std::string saved = encodeConfig(loaded);
    VantrelConfig reloaded = decodeConfig(saved);

    EXPECT_EQ(reloaded, loaded);
    EXPECT_EQ(encodeConfig(reloaded), saved);
    // The members still follow their devices into the sorted order.
    const auto& devices = at(encodeConfigValue(loaded), {"pointer", "knownDevices"}).asArray();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(at(devices[0], {"seen"}), Value(2));
    EXPECT_EQ(at(devices[1], {"signature", "port"}), Value("A"));
    EXPECT_EQ(at(devices[2], {"seen"}), Value(1));
}

TEST(ConfigRoundTrip, DocumentsDifferingOnlyInTheOrderOfKnownDevicesDecodeEqual)
{
    const char* mouse = R"({"signature":{"stableID":"m","deviceClass":"mouse"},"displayName":"M","seen":1})";
    const char* trackpad = R"({"signature":{"stableID":"t","deviceClass":"trackpad"},"displayName":"T","seen":2})";
    EXPECT_EQ(decodeConfig(pointerWithDevices(std::string("[") + trackpad + "," + mouse + "]")),
              decodeConfig(pointerWithDevices(std::string("[") + mouse + "," + trackpad + "]")));
}

TEST(ConfigRoundTrip, DocumentsDifferingOnlyInANestedUnknownMemberDecodeUnequal)
{
    VantrelConfig plain = decodeConfig(R"({"taskbar":{"enabled":false}})");
    VantrelConfig extended = decodeConfig(R"({"taskbar":{"enabled":false,"badge":1}})");
    EXPECT_NE(plain, extended);
    EXPECT_EQ(plain.taskbar, extended.taskbar);
}

TEST(ConfigRoundTrip, NullOptionalReadsAsAbsentAndIsWrittenBackAsNull)
{
    VantrelConfig config = decodeConfig(R"({"screenshot":{"windowHotKey":null,"saveDirectory":null}})");
    EXPECT_FALSE(config.screenshot.windowHotKey);
    EXPECT_FALSE(config.screenshot.saveDirectory);
    Value encoded = encodeConfigValue(config);
    EXPECT_EQ(at(encoded, {"screenshot", "windowHotKey"}), Value(nullptr));
    EXPECT_EQ(at(encoded, {"screenshot", "saveDirectory"}), Value(nullptr));

    // Once the field has a value, the value is written instead.
    config.screenshot.windowHotKey = KeyboardHotKey{3, {8}};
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
    EXPECT_EQ(signature.asObject().size(), 2u);
    EXPECT_EQ(at(encoded, {"keyboard"}).asObject().size(), 6u);
}

TEST(ConfigRoundTrip, DefaultRecordComesBackEqualWithNothingKept)
{
    VantrelConfig decoded = decodeConfig(encodeConfig(VantrelConfig::defaults()));
    EXPECT_EQ(decoded, VantrelConfig::defaults());
    EXPECT_TRUE(decoded.unknownFields.empty());
}

TEST(ConfigRoundTrip, UnknownTopLevelMembersOfEveryKindAreKept)
{
    VantrelConfig config = decodeConfig(
        R"({"o":{"a":[1,{"b":null}]},"a":[true,"x"],"n":-12.5,"i":9223372036854775807,"s":"t","b":false,"z":null})");
    EXPECT_EQ(config.unknownFields.size(), 7u);
    EXPECT_EQ(config.unknownFields.at("z"), Value(nullptr));
    Value encoded = encodeConfigValue(config);
    for (const auto& [key, value] : config.unknownFields)
        EXPECT_EQ(at(encoded, {key}), value) << key;
}

TEST(ConfigRoundTrip, UnknownFieldUnderAKnownKeyIsNeverWritten)
{
    VantrelConfig config;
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
    EXPECT_THROW(encodeConfig(config), platform::json::WriteError);
    EXPECT_NO_THROW(encodeConfig(config.normalized()));

    VantrelConfig withUnknown;
    withUnknown.unknownFields.emplace("ratio", -std::numeric_limits<double>::infinity());
    EXPECT_THROW(encodeConfig(withUnknown), platform::json::WriteError);
}

} // namespace
} // namespace vantrel::core
