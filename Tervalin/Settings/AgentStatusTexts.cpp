// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/AgentStatusTexts.h"

#include "Tervalin/Settings/TextMatching.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tervalin::settings {

using vantrel::design::VantrelStatus;
using vantrel::ipc::VantrelAgentHealth;
using vantrel::permissions::VantrelPermission;

namespace {

// The words of a runtime status that says the helper cannot do its work:
// the input agent's "keyboard watch missing XInput 2.2 or XTest" and
// "keyboard watch failed: ...", and "missing permission" as earlier agents
// sent it.
constexpr std::array<std::string_view, 3> failingStatusWords{"missing XInput", "missing permission", "failed"};

bool saysItFails(const std::string& status)
{
    return std::any_of(failingStatusWords.begin(), failingStatusWords.end(),
                       [&status](std::string_view words) { return localizedCaseInsensitiveContains(status, words); });
}

} // namespace

std::vector<std::string> agentIssues(const std::optional<VantrelAgentHealth>& health)
{
    std::vector<std::string> issues;
    if (!health)
        return issues;
    // In the session's words: what an X11 session lacks when a helper says
    // a permission is missing.
    if (health->accessibilityPermission == false)
        issues.emplace_back("XInput 2.2 or XTest is missing.");
    if (health->screenRecordingPermission == false)
        issues.emplace_back("The display cannot be captured.");
    if (const auto& status = health->runtimeStatus; status && saysItFails(*status))
        issues.push_back(capitalizedFirst(*status) + ".");
    // Byte order of UTF-8 is the order of the code points.
    std::sort(issues.begin(), issues.end());
    issues.erase(std::unique(issues.begin(), issues.end()), issues.end());
    return issues;
}

std::string uptimeText(double seconds)
{
    // Converting NaN, an infinity or a value out of range to an integer is
    // undefined, so those never reach the conversion.
    std::int64_t whole = 0;
    if (std::isnan(seconds) || seconds <= 0)
        whole = 0;
    else if (seconds >= 9223372036854775807.0)
        whole = std::numeric_limits<std::int64_t>::max();
    else
        whole = static_cast<std::int64_t>(seconds);
    if (whole < 60)
        return std::to_string(whole) + "s";
    if (whole < 3600)
        return std::to_string(whole / 60) + "m";
    return std::to_string(whole / 3600) + "h " + std::to_string((whole / 60) % 60) + "m";
}

std::string agentDetail(const std::optional<VantrelAgentHealth>& health, const std::optional<std::string>& error,
                        const std::vector<std::string>& issues)
{
    if (error)
        return *error;
    if (!health)
        return "Waiting for health check.";
    const std::string base = "Version " + health->appVersion + " (" + health->build + "), protocol "
                           + std::to_string(health->protocolVersion) + ", schema "
                           + std::to_string(health->configSchemaVersion) + ", PID "
                           + std::to_string(health->processID) + ", uptime " + uptimeText(health->uptimeSeconds) + ".";
    // The agent's own status as it sent it, blank or not, then the issues.
    std::vector<std::string> parts;
    if (health->runtimeStatus)
        parts.push_back(*health->runtimeStatus);
    parts.insert(parts.end(), issues.begin(), issues.end());
    std::string joined;
    for (std::size_t index = 0; index < parts.size(); ++index)
        joined += (index == 0 ? "" : " ") + parts[index];
    return joined.empty() ? base : joined + " " + base;
}

AgentTileStatus agentBadge(const std::optional<VantrelAgentHealth>& health, const std::optional<std::string>& error)
{
    const std::vector<std::string> issues = agentIssues(health);
    AgentTileStatus tile;
    if (health && health->isCompatibleWithCurrentApp() && issues.empty()) {
        tile.status = VantrelStatus::active;
        tile.badge = "Connected";
    } else {
        tile.status = !health && !error ? VantrelStatus::off : VantrelStatus::needsAttention;
        // "Limited": the helper runs without all it needs from the session.
        if (!issues.empty())
            tile.badge = "Limited";
        else if (health)
            tile.badge = "Mismatch";
        else if (!error)
            tile.badge = "Checking";
        else
            tile.badge = "Offline";
    }
    tile.detail = agentDetail(health, error, issues);
    const bool onlyScreenRecordingMissing =
        health && health->screenRecordingPermission == false && health->accessibilityPermission != false;
    tile.permission = onlyScreenRecordingMissing ? VantrelPermission::screenRecording : VantrelPermission::accessibility;
    return tile;
}

} // namespace tervalin::settings
