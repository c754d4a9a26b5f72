// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/VantrelStatus.h"
#include "VantrelIPC/VantrelAgentHealth.h"
#include "VantrelPermissions/VantrelPermission.h"

#include <optional>
#include <string>
#include <vector>

namespace tervalin::settings {

// What a dashboard tile shows of one agent, and the permission whose
// settings page its action opens.
struct AgentTileStatus {
    vantrel::design::VantrelStatus status = vantrel::design::VantrelStatus::off;
    std::string badge;
    std::string detail;
    vantrel::permissions::VantrelPermission permission = vantrel::permissions::VantrelPermission::accessibility;
    bool operator==(const AgentTileStatus&) const = default;
};

// What the session lacks for the permissions a health record reports
// missing, and a failing runtime status, without repeats, in Unicode order;
// none without a record.
std::vector<std::string> agentIssues(const std::optional<vantrel::ipc::VantrelAgentHealth>& health);

// "59s", "59m", "2h 1m": whole seconds below a minute, whole minutes below
// an hour, hours and minutes from then on. Negative and not-a-number read
// "0s"; anything beyond a 64-bit count of seconds reads as that count.
std::string uptimeText(double seconds);

// The error text when there is one, else the record's base line after its
// runtime status and issues, else "Waiting for health check.".
std::string agentDetail(const std::optional<vantrel::ipc::VantrelAgentHealth>& health,
                        const std::optional<std::string>& error, const std::vector<std::string>& issues);

AgentTileStatus agentBadge(const std::optional<vantrel::ipc::VantrelAgentHealth>& health,
                           const std::optional<std::string>& error);

} // namespace tervalin::settings
