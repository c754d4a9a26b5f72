// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/AgentStart.h"

#include "VantrelCore/Runtime/BuildVersion.h"

#include "Platform/Desktop/DesktopChoice.h"
#include "Platform/Desktop/X11SessionAbsence.h"
#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Log/Logger.h"
#include "Platform/Launch/LaunchAgentDescription.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace vantrel::core {

// Decides whether an agent should end before starting, and carries that out. decideAgentStart
// works from its parameters and the build version, while agentExitBeforeStart gathers the
// arguments and environment, calls it, then does the printing and logging. An empty status means
// the agent goes on to start.
AgentStartDecision decideAgentStart(std::string_view programName, const std::vector<std::string>& arguments,
                                    std::string_view sessionType, std::string_view display, bool demoDesktop)
{
    // Tested before the session, so the version can be asked for even where no agent could run.
    if (std::find(arguments.begin(), arguments.end(), "--version") != arguments.end())
        return {0, std::string(programName) + " " + BuildVersion::current().shortVersion + "\n", {}};
    if (demoDesktop)
        return {};
    if (const auto absence = platform::x11SessionAbsence(sessionType, display))
        return {platform::agentUnsupportedSessionStatus, {},
                std::string(programName) + " cannot work here: " + *absence
                    + "; Tervalin needs an X11 session, and its helper does not start again in this one"};
    return {};
}

std::optional<int> agentExitBeforeStart(std::string_view programName, int argc, char** argv,
                                        const platform::Logger& log)
{
    // getenv gives null for an unset variable, which a string_view must not be built from, so
    // unset and empty both become an empty view.
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string_view(value != nullptr ? value : "");
    };
    // Skips the program name; with argc 0 the min makes both ends equal, giving an empty list
    // instead of a reversed range.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const AgentStartDecision decision = decideAgentStart(programName, arguments, variable("XDG_SESSION_TYPE"),
                                                         variable("DISPLAY"), platform::demoDesktopRequested());
    if (!decision.output.empty())
        std::fputs(decision.output.c_str(), stdout);
    if (!decision.problem.empty()) {
        log.error(decision.problem);
        // The status returned next tells the caller to end, so the message is flushed first.
        platform::LogRouter::flushStderr(std::chrono::seconds(1));
    }
    return decision.exitStatus;
}

} // namespace vantrel::core
