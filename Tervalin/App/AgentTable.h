// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

namespace tervalin::app {

// One of the two login agents, always handled input agent first.
struct AgentEntry {
    // Its key in the model's per-agent dictionaries.
    std::string_view key;
    // Its job's label, and the key of its revival count.
    std::string_view label;
    // Its description in the bundle's Contents/Library/LaunchAgents.
    std::string_view descriptionName;
    // Its application inside Contents/Library/LoginItems, and the executable
    // inside that.
    std::string_view appName;
    std::string_view executableName;
    std::string_view machServiceName;
};

inline constexpr AgentEntry inputAgentEntry{"input-agent",
                                            "com.caldremon.tervalin.input-agent",
                                            "com.caldremon.tervalin.input-agent.plist",
                                            "TervalinInputAgent.app",
                                            "TervalinInputAgent",
                                            "com.caldremon.tervalin.input-agent.xpc"};
inline constexpr AgentEntry windowAgentEntry{"window-agent",
                                             "com.caldremon.tervalin.window-agent",
                                             "com.caldremon.tervalin.window-agent.plist",
                                             "TervalinWindowAgent.app",
                                             "TervalinWindowAgent",
                                             "com.caldremon.tervalin.window-agent.xpc"};
inline constexpr std::array<AgentEntry, 2> agentTable{inputAgentEntry, windowAgentEntry};

// The application's own login item: the session starts it at login.
inline constexpr std::string_view applicationLoginItem = "com.caldremon.tervalin";
inline constexpr std::string_view applicationLoginItemName = "Tervalin";

// The login items an older installation registered for the two agents.
inline constexpr std::array<std::string_view, 2> legacyLoginItems{"com.caldremon.tervalin.InputAgent",
                                                                   "com.caldremon.tervalin.WindowAgent"};

// Keys in the application's preferences: the agents' fingerprint that their
// registration keeps, and the record of the legal acceptance; "Reset local
// data" clears all three.
inline constexpr std::string_view agentFingerprintKey = "vantrel.agents.fingerprint";
inline constexpr std::string_view legalAcceptedVersionKey = "com.caldremon.tervalin.legal.acceptedAgreementVersion";
inline constexpr std::string_view legalAcceptedAtKey = "com.caldremon.tervalin.legal.acceptedAt";

} // namespace tervalin::app
