// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Logger;
}

namespace vantrel::core {

// What an agent does before it starts, from its arguments and its session.
struct AgentStartDecision {
    // Set when the agent ends at once, with this status.
    std::optional<int> exitStatus;
    // For standard output (--version).
    std::string output;
    // Why it ends, for its log.
    std::string problem;

    friend bool operator==(const AgentStartDecision&, const AgentStartDecision&) = default;
};

// --version anywhere among the arguments is answered with "<program>
// <version>" and status 0. In a session where no agent can work (see
// platform::x11SessionAbsence: Wayland, or no display) the agent ends with
// platform::agentUnsupportedSessionStatus, which its unit's
// RestartPreventExitStatus= lists, so that the service manager does not
// start it again and again. The demo desktop, which only a test asks for,
// needs no session. Otherwise the agent starts.
AgentStartDecision decideAgentStart(std::string_view programName, const std::vector<std::string>& arguments,
                                    std::string_view sessionType, std::string_view display, bool demoDesktop);

// decideAgentStart for this process's arguments and environment: prints the
// output, logs the problem, and gives the status to end with, if any.
std::optional<int> agentExitBeforeStart(std::string_view programName, int argc, char** argv,
                                        const platform::Logger& log);

} // namespace vantrel::core
