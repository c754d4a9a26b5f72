// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace vantrel::ipc {

// The names under which the agents offer their command interface. Each
// service's socket in the user's runtime folder is named after it in the
// desktop's own way (AgentIPCEnvironment::socketPath): "input-agent.socket".
namespace VantrelMachService {
inline constexpr std::string_view inputAgent = "com.caldremon.tervalin.input-agent.xpc";
inline constexpr std::string_view windowAgent = "com.caldremon.tervalin.window-agent.xpc";
} // namespace VantrelMachService

// The identities of the three programs that may talk to one another. Each
// names one program of the program folder (see VantrelCodeSigning).
namespace VantrelPeerIdentifier {
inline constexpr std::string_view mainApp = "com.caldremon.tervalin";
inline constexpr std::string_view inputAgent = "com.caldremon.tervalin.InputAgent";
inline constexpr std::string_view windowAgent = "com.caldremon.tervalin.WindowAgent";
} // namespace VantrelPeerIdentifier

// The version of the agent command interface this build speaks. The health
// record carries it so that the application can tell an agent from another
// build.
namespace VantrelAgentProtocolVersion {
inline constexpr std::int64_t current = 5;
} // namespace VantrelAgentProtocolVersion

} // namespace vantrel::ipc
