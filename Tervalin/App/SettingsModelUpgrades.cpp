// SPDX-License-Identifier: GPL-3.0-or-later
// The model's side of an upgrade under the running application: the agents
// start again from their new programs.
#include "Tervalin/App/AgentFingerprint.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

namespace tervalin::app {

void VantrelSettingsModel::restartReplacedAgents(const std::vector<AgentEntry>& agents)
{
    if (!didStartEngine_ || agents.empty())
        return;
    runAgentStartingJob([agents, &defaults = backends_.defaults, folder = backends_.programFolder,
                         files = backends_.fileManager](platform::LaunchControl& launch) {
        const platform::Logger& log = vantrel::core::VantrelLogger::app();
        for (const AgentEntry& agent : agents) {
            const std::string name(agent.label);
            // Registered again, the service manager also reads a unit the
            // package changed.
            if (launch.agentStatus(agent.descriptionName) == platform::LaunchServiceStatus::enabled) {
                try {
                    launch.registerAgent(agent.descriptionName);
                } catch (const std::exception& error) {
                    log.error("Could not register the helper " + name + " again: " + error.what());
                }
            }
            // A restart ends the running process before it starts the new
            // one: never two of a kind.
            const platform::LaunchOutcome outcome = launch.kickstart(agent.label, true);
            if (outcome.succeeded)
                log.notice("Restarted the helper " + name + " from its new program");
            else
                log.error("Could not restart the helper " + name + ": " + outcome.problem);
        }
        // A later registration pass of this run finds them as they are now.
        try {
            defaults.set(std::string(agentFingerprintKey), agentBundleFingerprint(folder, *files));
        } catch (const std::exception& error) {
            log.error(std::string("Could not store the agent fingerprint: ") + error.what());
        }
    });
    mainQueue_->asyncAfter(reprobeAfterRevival, lifetime_.guard([this] { reprobeAgents(); }));
}

} // namespace tervalin::app
