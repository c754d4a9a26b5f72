// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/AgentTileActions.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/AgentStatusTexts.h"

namespace tervalin::settings {

// Finds the permission a tile's action concerns by reading it from the status that agentBadge()
// derives. The agent's health record and error text are looked up in the model during the call, so
// nothing is remembered between clicks.
vantrel::permissions::VantrelPermission permissionToCheck(const app::VantrelSettingsModel& model,
                                                          std::string_view agentKey)
{
    std::optional<vantrel::ipc::VantrelAgentHealth> health;
    std::optional<std::string> error;
    // An agent found in neither map leaves both optionals empty; agentBadge() still returns a
    // status with a permission, so the caller needs no failure case.
    if (const auto found = model.agentHealth.get().find(agentKey); found != model.agentHealth.get().end())
        health = found->second;
    if (const auto found = model.agentHealthErrors.get().find(agentKey); found != model.agentHealthErrors.get().end())
        error = found->second;
    return agentBadge(health, error).permission;
}

} // namespace tervalin::settings
