// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/AgentRegistrationPass.h"

#include "Tervalin/App/AgentFingerprint.h"
#include "Tervalin/App/AgentTable.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

namespace tervalin::app {

using platform::LaunchServiceStatus;

namespace {

// Brings the launcher's registrations in line with the installed agents, and takes them away again
// on request. A pass first removes old login items, then compares the current fingerprint with the
// stored one and lets that result and each agent's status decide what to do. Failures to register
// are logged and gathered in the result, while failed starts are only logged. The new fingerprint
// is written last, after the comparison that needs the old one.
const platform::Logger& log() { return vantrel::core::VantrelLogger::app(); }

void startJob(platform::LaunchControl& launch, std::string_view label)
{
    const platform::LaunchOutcome outcome = launch.kickstart(label, false);
    if (!outcome.succeeded)
        log().debug("Starting " + std::string(label) + " failed: " + outcome.problem);
}

} // namespace

void unregisterLegacyLoginItems(platform::LaunchControl& launch)
{
    for (const std::string_view identifier : legacyLoginItems) {
        const LaunchServiceStatus status = launch.loginItemStatus(identifier);
        // Only these two states count as registered; for any other there is nothing to remove and
        // nothing is logged.
        if (status != LaunchServiceStatus::enabled && status != LaunchServiceStatus::requiresApproval)
            continue;
        // Caught inside the loop, so a failure with one identifier still lets the next be tried.
        try {
            launch.unregisterLoginItem(identifier);
            log().info("Removed the autostart entry " + std::string(identifier) + " of an older installation");
        } catch (const std::exception& error) {
            log().debug("Could not remove the autostart entry " + std::string(identifier) + " of an older installation: "
                        + error.what());
        }
    }
}

AgentRegistrationResult runAgentRegistrationPass(platform::LaunchControl& launch, platform::Defaults& defaults,
                                                 const AppProgramFolder& folder, const platform::FileManager& files)
{
    AgentRegistrationResult result;
    unregisterLegacyLoginItems(launch);

    // Must come before the fingerprint: without a folder each agent would read as missing, and
    // storing that would replace the value of the real installation.
    if (!folder.path()) {
        log().error(std::string(agentDescriptionsMissingText));
        result.descriptionsMissing = true;
        result.failures.emplace_back(agentDescriptionsMissingText);
        return result;
    }

    const std::string fingerprint = agentBundleFingerprint(folder, files);
    const auto stored = defaults.stringValue(agentFingerprintKey);
    // No stored value counts as a mismatch. There is one answer for all agents, so a change in one
    // program registers every enabled agent again.
    const bool fingerprintMatches = stored && *stored == fingerprint;

    auto fail = [&](std::string text) {
        log().error(text);
        result.failures.push_back(std::move(text));
    };

    for (const AgentEntry& agent : agentTable) {
        // Named as its unit and job are, which is what the user can look up.
        const std::string name(agent.label);
        const LaunchServiceStatus status = launch.agentStatus(agent.descriptionName);
        if (status == LaunchServiceStatus::requiresApproval) {
            log().info("The helper " + name + " needs approval in the desktop's startup applications");
            result.approvalRequired = true;
            continue;
        }
        if (status == LaunchServiceStatus::enabled) {
            // The launcher is asked about the job only when the fingerprint matches; after a
            // mismatch the agent is registered again either way.
            if (!fingerprintMatches || !launch.isJobLoaded(agent.label)) {
                try {
                    // A failure here is ignored so that the registration below is still tried.
                    launch.unregisterAgent(agent.descriptionName);
                } catch (const std::exception&) {
                }
                try {
                    launch.registerAgent(agent.descriptionName);
                    log().info("Registered the helper " + name + " again");
                } catch (const std::exception& error) {
                    fail("Could not register the helper " + name + " again: " + error.what());
                }
            }
            startJob(launch, agent.label);
            continue;
        }
        try {
            launch.registerAgent(agent.descriptionName);
        } catch (const std::exception& error) {
            fail("Could not register the helper " + name + ": " + error.what());
            // The status is read again because the one above dates from before the attempt. An
            // agent now waiting for approval is reported both as a failure and through the flag.
            if (launch.agentStatus(agent.descriptionName) == LaunchServiceStatus::requiresApproval)
                result.approvalRequired = true;
            continue;
        }
        log().info("Registered the helper " + name);
        startJob(launch, agent.label);
    }

    try {
        defaults.set(std::string(agentFingerprintKey), fingerprint);
    } catch (const std::exception& error) {
        log().error(std::string("Could not store the agent fingerprint: ") + error.what());
    }
    return result;
}

void stopAndUnregisterAgentJobs(platform::LaunchControl& launch)
{
    // Both jobs leave the launcher before any process is ended. Each call knows the agent by
    // another name: its description, its label, then its program.
    for (const AgentEntry& agent : agentTable) {
        try {
            launch.unregisterAgent(agent.descriptionName);
        } catch (const std::exception&) {
        }
        launch.bootout(agent.label);
    }
    for (const AgentEntry& agent : agentTable)
        launch.terminateProgram(agent.programName);
}

} // namespace tervalin::app
