// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelIPC/VantrelAgentHealth.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantrel::ipc {
namespace {

// Fills the required items and leaves the optional ones unset. Tests alter a copy, so a change to
// a value here also changes the literal JSON expected below.
VantrelAgentHealth minimalHealth()
{
    VantrelAgentHealth health;
    health.agentID = "window-agent";
    health.protocolVersion = 5;
    health.appVersion = "1.2";
    health.build = "34";
    health.processID = 4242;
    health.uptimeSeconds = 12.5;
    health.configSchemaVersion = 7;
    return health;
}

// Taken from the real encoder's output, so the decoding cases start from a document known to have
// the right shape.
platform::json::Object minimalObject() { return platform::json::parse(encodeAgentHealthData(minimalHealth())).asObject(); }

// Goes through text and not straight from the object, so the decoder's parsing is covered as well.
std::optional<VantrelAgentHealth> decodeObject(const platform::json::Object& object)
{
    return decodeAgentHealthData(platform::json::write(platform::json::Value(object), platform::json::WriteStyle::compact));
}

// Optional items that are unset must be left out, not written as null; writing nulls would raise
// the count above seven.
TEST(AgentHealth, WithoutOptionalItemsEncodesExactlySevenMembers)
{
    const auto object = minimalObject();
    EXPECT_EQ(object.size(), 7u);
    EXPECT_EQ(object.at("agentID"), platform::json::Value("window-agent"));
    EXPECT_EQ(object.at("uptimeSeconds"), platform::json::Value(12.5));
}

TEST(AgentHealth, EncodesItsMembersInFieldOrder)
{
    // Compares the raw text, so member order, spacing and number format all count.
    EXPECT_EQ(encodeAgentHealthData(minimalHealth()),
              R"({"agentID":"window-agent","protocolVersion":5,"appVersion":"1.2","build":"34","processID":4242,)"
              R"("uptimeSeconds":12.5,"configSchemaVersion":7})");

    auto health = minimalHealth();
    // A whole number is written without a fraction: 3, where the earlier 12.5 keeps its decimals.
    health.uptimeSeconds = 3;
    health.runtimeKillSwitchEngaged = false;
    // Covers the escaping: quotes and the slash get a backslash, while é is written as it is.
    health.runtimeStatus = "tap \"on\" / é";
    health.inputMonitoringPermission = true;
    health.accessibilityPermission = false;
    health.screenRecordingPermission = true;
    health.takenChords = std::vector<std::string>{"Alt+Tab"};
    EXPECT_EQ(encodeAgentHealthData(health),
              R"({"agentID":"window-agent","protocolVersion":5,"appVersion":"1.2","build":"34","processID":4242,)"
              R"("uptimeSeconds":3,"configSchemaVersion":7,"runtimeKillSwitchEngaged":false,)"
              R"("runtimeStatus":"tap \"on\" \/ é","inputMonitoringPermission":true,"accessibilityPermission":false,)"
              R"("screenRecordingPermission":true,"takenChords":["Alt+Tab"]})");
}

TEST(AgentHealth, RoundTripsWithEveryOptionalItem)
{
    auto health = minimalHealth();
    health.runtimeKillSwitchEngaged = false;
    health.runtimeStatus = "event tap running";
    health.inputMonitoringPermission = true;
    health.accessibilityPermission = false;
    health.screenRecordingPermission = true;
    health.takenChords = std::vector<std::string>{"Alt+Tab", "Super+Left"};
    health.takenChordsAgeSeconds = 2.5;
    health.hotKeyConflicts = std::vector<std::string>{"Super+V is also what Ctrl+V becomes in Full swap"};
    health.keyboardHeld = false;
    health.windowAgentAway = true;
    EXPECT_EQ(decodeAgentHealthData(encodeAgentHealthData(health)), health);
    // An empty list has to survive as an empty list; if it were left out when encoding, it would
    // decode as an unset optional and the records would differ.
    health.takenChords = std::vector<std::string>{};
    EXPECT_EQ(decodeAgentHealthData(encodeAgentHealthData(health)), health) << "none taken differs from not told";
    EXPECT_EQ(decodeAgentHealthData(encodeAgentHealthData(minimalHealth())), minimalHealth());
}

struct DecodeCase {
    const char* name;
    // Edits a valid object in place, so each case differs from an accepted document in just one
    // member.
    std::function<void(platform::json::Object&)> change;
    bool decodes;
};

class AgentHealthDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(AgentHealthDecoding, AcceptsOrRefusesTheDocument)
{
    auto object = minimalObject();
    GetParam().change(object);
    EXPECT_EQ(decodeObject(object).has_value(), GetParam().decodes);
}

// The limits worth knowing: a process ID of 1 << 31 is 2147483648, one above the largest signed
// 32-bit value, and is refused. An uptime of 12 is accepted although it is an integer, but 5.5 is
// no protocol version and 1 is no boolean. Null passes for an optional item, and an unknown member
// is ignored so that a newer sender can still be read.
INSTANTIATE_TEST_SUITE_P(Cases, AgentHealthDecoding,
    ::testing::Values(
        DecodeCase{"MissingBuild", [](auto& o) { o.erase("build"); }, false},
        DecodeCase{"MissingUptime", [](auto& o) { o.erase("uptimeSeconds"); }, false},
        DecodeCase{"AgentIDNotAString", [](auto& o) { o["agentID"] = 3; }, false},
        DecodeCase{"ProtocolVersionFractional", [](auto& o) { o["protocolVersion"] = 5.5; }, false},
        DecodeCase{"ProcessIDBeyond32Bits", [](auto& o) { o["processID"] = std::int64_t{1} << 31; }, false},
        DecodeCase{"UptimeAsText", [](auto& o) { o["uptimeSeconds"] = "12"; }, false},
        DecodeCase{"UptimeAsInteger", [](auto& o) { o["uptimeSeconds"] = 12; }, true},
        DecodeCase{"NullStatus", [](auto& o) { o["runtimeStatus"] = nullptr; }, true},
        DecodeCase{"StatusNotAString", [](auto& o) { o["runtimeStatus"] = true; }, false},
        DecodeCase{"PermissionNotABoolean", [](auto& o) { o["accessibilityPermission"] = 1; }, false},
        DecodeCase{"TakenChordsNotAList", [](auto& o) { o["takenChords"] = "Alt+Tab"; }, false},
        DecodeCase{"TakenChordNotAString", [](auto& o) { o["takenChords"] = platform::json::Array{1}; }, false},
        DecodeCase{"TakenChordsAgeAsText", [](auto& o) { o["takenChordsAgeSeconds"] = "2"; }, false},
        DecodeCase{"UnknownFutureMember", [](auto& o) { o["futureField"] = platform::json::Array{1, 2}; }, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(AgentHealth, NullOptionalsDecodeAsNotReported)
{
    auto object = minimalObject();
    object["runtimeStatus"] = nullptr;
    object["accessibilityPermission"] = nullptr;
    // Equality with the minimal record shows that null leaves the optional unset, just as a
    // missing member does.
    EXPECT_EQ(decodeObject(object), minimalHealth());
}

TEST(AgentHealth, DataThatIsNotAJsonObjectGivesNoRecord)
{
    // Three kinds of bad input, text that does not parse, JSON of another type, and no text at
    // all, all give an empty result and no exception.
    EXPECT_EQ(decodeAgentHealthData("not json"), std::nullopt);
    EXPECT_EQ(decodeAgentHealthData("[]"), std::nullopt);
    EXPECT_EQ(decodeAgentHealthData(""), std::nullopt);
}

TEST(AgentHealth, ANonFiniteUptimeCannotBeEncoded)
{
    auto health = minimalHealth();
    // JSON has no way to write infinity, so the encoder throws; a caller must be ready for that,
    // while decoding reports failure through its empty result.
    health.uptimeSeconds = std::numeric_limits<double>::infinity();
    EXPECT_THROW(encodeAgentHealthData(health), platform::json::WriteError);
}

TEST(AgentHealth, IsCompatibleExactlyWithThisBuildsProtocolVersion)
{
    // The neighbours on both sides of 5 are tried, because the match must be exact: a newer
    // version is refused just like an older one.
    for (const std::int64_t version : {4, 5, 6}) {
        auto health = minimalHealth();
        health.protocolVersion = version;
        EXPECT_EQ(health.isCompatibleWithCurrentApp(), version == 5) << version;
    }
}

} // namespace
} // namespace vantrel::ipc
