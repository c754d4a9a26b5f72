// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/AgentTable.h"

namespace tervalin::app {

// Turns the agent table into the descriptions the launcher takes, in table order, joining each
// program's name to the given folder without checking that the file exists.
std::vector<platform::LaunchAgentDescription> launchAgentDescriptions(const std::filesystem::path& programFolder)
{
    std::vector<platform::LaunchAgentDescription> descriptions;
    for (const AgentEntry& agent : agentTable)
        descriptions.push_back({std::string(agent.descriptionName), std::string(agent.label),
                                programFolder / agent.programName, std::string(agent.machServiceName)});
    return descriptions;
}

} // namespace tervalin::app
