// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelPermissions/PermissionSnapshot.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel::permissions {
namespace {

using platform::json::DecodeError;
using platform::json::Reader;
using platform::json::Value;
// Snapshot arguments are positional throughout: accessibility, then input monitoring, then screen
// recording.
constexpr auto granted = PermissionGrantStatus::granted;
constexpr auto missing = PermissionGrantStatus::missing;

PermissionSnapshot decodeText(const std::string& text)
{
    // The parsed document stays a named local so that it outlives the Reader built over it until
    // the decode returns.
    const Value document = platform::json::parse(text);
    return decodePermissionSnapshot(Reader(document));
}

TEST(PermissionSnapshotTest, EncodesExactlyTheThreeKeysWithRawValues)
{
    const PermissionSnapshot snapshot(missing, missing, granted);
    // Comparing the whole compact text pins the key names, their order, the lowercase values and
    // the absence of extra keys. The single granted value is the third argument, so it must come
    // out under screenRecording.
    EXPECT_EQ(platform::json::write(encode(snapshot), platform::json::WriteStyle::compact),
              R"({"accessibility":"missing","inputMonitoring":"missing","screenRecording":"granted"})");
}

TEST(PermissionSnapshotTest, EverySnapshotDecodesBackToAnEqualOne)
{
    // Two values for each of three fields give 2 x 2 x 2 = 8 snapshots. Mixed ones such as
    // (granted, missing, missing) expose a key that is swapped on only one side of the round trip.
    for (const auto accessibility : {granted, missing}) {
        for (const auto inputMonitoring : {granted, missing}) {
            for (const auto screenRecording : {granted, missing}) {
                const PermissionSnapshot snapshot(accessibility, inputMonitoring, screenRecording);
                const Value encoded = encode(snapshot);
                EXPECT_EQ(decodePermissionSnapshot(Reader(encoded)), snapshot);
            }
        }
    }
}

TEST(PermissionSnapshotTest, KeysItDoesNotKnowAreIgnored)
{
    // All three required keys are present and valid, so the extra microphone key is the only thing
    // that could make this decode fail.
    EXPECT_EQ(decodeText(R"({"accessibility":"granted","inputMonitoring":"missing","screenRecording":"missing",
                             "microphone":"granted"})"),
              PermissionSnapshot(granted, missing, missing));
}

// The path is the offending key, or empty when the document itself has the wrong shape. Both
// strings are compared in full, so rewording a decoder message means updating these rows.
struct RejectedSnapshot {
    std::string json;
    std::string path;
    std::string problem;
};

class PermissionSnapshotRejectionTest : public ::testing::TestWithParam<RejectedSnapshot> {};

TEST_P(PermissionSnapshotRejectionTest, FailsTheWholeDecodeNamingTheKey)
{
    try {
        // Only the throw matters, so the decoded value is dropped. FAIL catches input that was
        // wrongly accepted, which would otherwise pass without reaching any expectation.
        decodeText(GetParam().json);
        FAIL() << "decoded " << GetParam().json;
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.path(), GetParam().path);
        EXPECT_EQ(error.problem(), GetParam().problem);
    }
}

// Each object row breaks exactly one key, so the expected path does not depend on the order in
// which keys are decoded. Null counts as a missing value while true is a wrong type, and matching
// is case-sensitive: "Granted" is an unknown value.
INSTANTIATE_TEST_SUITE_P(
    Rows, PermissionSnapshotRejectionTest,
    ::testing::Values(
        RejectedSnapshot{R"({"accessibility":"granted","screenRecording":"granted"})", "inputMonitoring",
                         "missing value"},
        RejectedSnapshot{R"({"inputMonitoring":"granted","screenRecording":"granted"})", "accessibility",
                         "missing value"},
        RejectedSnapshot{R"({"accessibility":"granted","inputMonitoring":"granted"})", "screenRecording",
                         "missing value"},
        RejectedSnapshot{R"({"accessibility":"denied","inputMonitoring":"missing","screenRecording":"missing"})",
                         "accessibility", "unknown value \"denied\""},
        RejectedSnapshot{R"({"accessibility":"missing","inputMonitoring":"Granted","screenRecording":"missing"})",
                         "inputMonitoring", "unknown value \"Granted\""},
        RejectedSnapshot{R"({"accessibility":"missing","inputMonitoring":"missing","screenRecording":true})",
                         "screenRecording", "expected a string"},
        RejectedSnapshot{R"({"accessibility":null,"inputMonitoring":"missing","screenRecording":"missing"})",
                         "accessibility", "missing value"},
        RejectedSnapshot{R"(["granted","missing","missing"])", "", "expected an object"}));

TEST(PermissionSnapshotTest, AgentRequirementsFollowTheirOwnPermissions)
{
    struct Row {
        PermissionSnapshot snapshot;
        bool inputAgent;
        bool windowAgent;
    };
    // The input agent result follows accessibility alone, while the window agent also needs screen
    // recording. The second row has input monitoring missing yet expects true for both, and the
    // third has only accessibility missing yet expects false for both.
    const Row rows[] = {
        {PermissionSnapshot(granted, missing, missing), true, false},
        {PermissionSnapshot(granted, missing, granted), true, true},
        {PermissionSnapshot(missing, granted, granted), false, false},
        {PermissionSnapshot(granted, granted, granted), true, true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.snapshot.allInputAgentPermissionsGranted(), row.inputAgent);
        EXPECT_EQ(row.snapshot.allWindowAgentPermissionsGranted(), row.windowAgent);
    }
}

} // namespace
} // namespace vantrel::permissions
