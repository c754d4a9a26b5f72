// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/AppProgramFolder.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Launch/LaunchControl.h"

#include <string>
#include <vector>

namespace tervalin::app {

// What one registration pass found, for the main queue to publish.
struct AgentRegistrationResult {
    // The application runs from no program folder, so it has no agents:
    // nothing was registered, the fingerprint was not stored and the
    // approval flag keeps its value.
    bool descriptionsMissing = false;
    bool approvalRequired = false;
    // Texts for the user, in the order the failures happened.
    std::vector<std::string> failures;
};

inline constexpr std::string_view agentDescriptionsMissingText =
    "Tervalin's helpers were not found: it does not run from its program folder.";

// Removes an older installation's login items, then registers each agent
// that is not registered, registers again one whose build changed (by the
// fingerprint under "vantrel.agents.fingerprint") or whose job the launcher
// lost, and starts every registered agent that is not running. One agent's
// failure does not stop the other; the fingerprint is stored whatever
// happened. Blocks on the launcher: run it off the main thread.
AgentRegistrationResult runAgentRegistrationPass(platform::LaunchControl& launch, platform::Defaults& defaults,
                                                 const AppProgramFolder& folder, const platform::FileManager& files);

// Unregisters the login items an older installation left, where registered;
// failures are only logged.
void unregisterLegacyLoginItems(platform::LaunchControl& launch);

// Unregisters both agents, takes their jobs out of the launcher and ends
// their processes; failures are ignored (an agent that was never
// registered or does not run). Blocks on the launcher.
void stopAndUnregisterAgentJobs(platform::LaunchControl& launch);

} // namespace tervalin::app
