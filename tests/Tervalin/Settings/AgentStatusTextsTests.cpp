// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/AgentStatusTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tervalin::settings {
namespace {

using vantrel::design::VantrelStatus;
using vantrel::ipc::VantrelAgentHealth;
using vantrel::permissions::VantrelPermission;

// A record without issues: no permission is marked missing and no runtime status is set. Tests
// take a copy and change only the field they are about.
VantrelAgentHealth record()
{
    VantrelAgentHealth health;
    health.agentID = "input-agent";
    health.protocolVersion = 5;
    health.appVersion = "1.0";
    health.build = "7";
    health.processID = 42;
    health.uptimeSeconds = 3600;
    health.configSchemaVersion = 3;
    return health;
}

// The facts sentence for record(), which must change along with it: protocol 5, and 3600 seconds
// written as "1h 0m".
const std::string base = "Version 1.0 (7), protocol 5, schema 3, PID 42, uptime 1h 0m.";

TEST(AgentStatusTexts, UptimeReadsSecondsMinutesOrHoursAndNeverFailsOnOddNumbers)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // Values are cut, not rounded: 59.9 gives "59s", and 7260 is two hours and 60 seconds, "2h
    // 1m". Negative numbers and NaN count as zero. Infinity and 1e300 stop at the largest signed
    // 64-bit number of seconds, 9223372036854775807, which is 2562047788015215 hours with 1807
    // seconds over, hence 30 minutes.
    const std::vector<std::pair<double, std::string>> rows{
        {0, "0s"}, {59.9, "59s"}, {60, "1m"}, {3599, "59m"}, {3600, "1h 0m"}, {7260, "2h 1m"}, {-3, "0s"},
        {std::nan(""), "0s"}, {-infinity, "0s"}, {infinity, "2562047788015215h 30m"}, {1e300, "2562047788015215h 30m"}};
    for (const auto& [seconds, text] : rows)
        EXPECT_EQ(uptimeText(seconds), text) << seconds;
}

TEST(AgentStatusTexts, IssuesAreTheMissingPermissionsAndAFailingStatusSorted)
{
    // An agent that has not answered has no issues to list; agentBadge tells that case by its
    // badge instead.
    EXPECT_TRUE(agentIssues(std::nullopt).empty());
    VantrelAgentHealth health = record();
    health.accessibilityPermission = false;
    health.screenRecordingPermission = false;
    // The order is that of the sentences, not of the flags: "The display" sorts before "XInput",
    // though accessibility was cleared first.
    EXPECT_EQ(agentIssues(health),
              (std::vector<std::string>{"The display cannot be captured.", "XInput 2.2 or XTest is missing."}));
    const auto tile = agentBadge(health, std::nullopt);
    EXPECT_EQ(tile.badge, "Limited");
    EXPECT_EQ(tile.status, VantrelStatus::needsAttention);
    // With both missing the tile names accessibility, whose sentence comes second, so the
    // permission is not simply that of the first issue.
    EXPECT_EQ(tile.permission, VantrelPermission::accessibility);

    // Starts from a new record, so the permissions cleared above do not add their sentences here.
    health = record();
    health.runtimeStatus = "keyboard watch failed";
    EXPECT_EQ(agentIssues(health), std::vector<std::string>{"Keyboard watch failed."});
    // The detail is the status as sent, then the issues, then the facts, joined by single spaces.
    // A failing status therefore appears twice, once raw and once as a sentence with a capital and
    // a full stop.
    EXPECT_EQ(agentBadge(health, std::nullopt).detail, "keyboard watch failed Keyboard watch failed. " + base);
    health.runtimeStatus = "keyboard watch missing XInput 2.2 or XTest";
    EXPECT_EQ(agentIssues(health), std::vector<std::string>{"Keyboard watch missing XInput 2.2 or XTest."});
    health.runtimeStatus = "Missing Permission: input";
    EXPECT_EQ(agentIssues(health), std::vector<std::string>{"Missing Permission: input."}) << "as earlier agents say it";
    // A status that reports no failure is not an issue, yet it still leads the detail.
    health.runtimeStatus = "running";
    EXPECT_TRUE(agentIssues(health).empty());
    EXPECT_EQ(agentBadge(health, std::nullopt).detail, "running " + base);
}

TEST(AgentStatusTexts, AStatusIsShownAsSentEvenWhenBlank)
{
    struct Row {
        std::optional<std::string> status;
        bool accessibilityMissing;
        std::string detail;
    };
    // Blanks are not trimmed: a status of three spaces plus the joining space puts four in front
    // of the facts. With no status at all, nothing is put in front.
    const Row rows[] = {
        {std::nullopt, false, base},
        {"", false, base},
        {"   ", false, "    " + base},
        {"", true, " XInput 2.2 or XTest is missing. " + base},
        {std::nullopt, true, "XInput 2.2 or XTest is missing. " + base},
    };
    for (const Row& row : rows) {
        VantrelAgentHealth health = record();
        health.runtimeStatus = row.status;
        if (row.accessibilityMissing)
            health.accessibilityPermission = false;
        EXPECT_EQ(agentDetail(health, std::nullopt, agentIssues(health)), row.detail)
            << "[" << row.status.value_or("(none)") << "]";
    }
}

TEST(AgentStatusTexts, TheBadgeTable)
{
    VantrelAgentHealth old = record();
    // One below the protocol of record(), which is enough for the badge "Mismatch"; the facts then
    // show the 4.
    old.protocolVersion = 4;
    VantrelAgentHealth missing = record();
    missing.screenRecordingPermission = false;
    struct Row {
        std::optional<VantrelAgentHealth> health;
        std::optional<std::string> error;
        VantrelStatus status;
        std::string badge;
        std::string detail;
        VantrelPermission permission;
    };
    // An error text takes the place of the whole detail, facts included, but does not change the
    // badge while there is a record: "timed out" still reads "Connected". Without a record an
    // error means "Offline", and no error means "Checking". Accessibility is the permission named
    // unless only the display capture is missing.
    const std::vector<Row> rows{
        {record(), std::nullopt, VantrelStatus::active, "Connected", base, VantrelPermission::accessibility},
        {record(), "timed out", VantrelStatus::active, "Connected", "timed out", VantrelPermission::accessibility},
        {missing, std::nullopt, VantrelStatus::needsAttention, "Limited", "The display cannot be captured. " + base,
         VantrelPermission::screenRecording},
        {old, std::nullopt, VantrelStatus::needsAttention, "Mismatch",
         "Version 1.0 (7), protocol 4, schema 3, PID 42, uptime 1h 0m.", VantrelPermission::accessibility},
        {std::nullopt, "refused", VantrelStatus::needsAttention, "Offline", "refused", VantrelPermission::accessibility},
        {std::nullopt, std::nullopt, VantrelStatus::off, "Checking", "Waiting for health check.",
         VantrelPermission::accessibility},
    };
    for (const Row& row : rows) {
        const AgentTileStatus tile = agentBadge(row.health, row.error);
        // The tile is compared as a whole, so status, badge, detail and permission must all fit
        // the same row.
        EXPECT_EQ(tile, (AgentTileStatus{row.status, row.badge, row.detail, row.permission})) << row.badge;
    }
}

} // namespace
} // namespace tervalin::settings
