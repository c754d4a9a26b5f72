// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11KeyboardFreezeEndingMoment.h"

#ifdef TERVALIN_TEST_HOOKS
#include "Platform/Launch/linux/ProgramProcesses.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string_view>
#endif

namespace platform {

#ifdef TERVALIN_TEST_HOOKS

namespace {

// In a build with TERVALIN_TEST_HOOKS, one environment variable switches both hooks on: the agent
// is killed and waited for, and the display's answer limit is raised to match. Without that macro
// the same two functions do nothing and hand the limit back, so callers need no conditionals.
bool askedToEndTheAgentBeforeItsKill()
{
    const char* asked = std::getenv("TERVALIN_TEST_AGENT_ENDS_BEFORE_ITS_KILL");
    return asked != nullptr && std::string_view(asked) == "1";
}

} // namespace

void endTheAgentBeforeItsKillWhereTestsAsk(const ProcessWatch& agent)
{
    if (!askedToEndTheAgentBeforeItsKill())
        return;
    agent.signal(SIGKILL);
    // Ended by the time the ending looks: a killed process is, at once.
    agent.waitForEnd(std::chrono::seconds(10));
}

std::chrono::nanoseconds displayAnswerLimitWhereTestsAsk(std::chrono::nanoseconds limit)
{
    // The limit can only grow here: 5 s becomes 30 s, while 40 s stays 40 s.
    return askedToEndTheAgentBeforeItsKill() ? std::max<std::chrono::nanoseconds>(limit, std::chrono::seconds(30))
                                             : limit;
}

#else

void endTheAgentBeforeItsKillWhereTestsAsk(const ProcessWatch&) {}

std::chrono::nanoseconds displayAnswerLimitWhereTestsAsk(std::chrono::nanoseconds limit)
{
    return limit;
}

#endif

} // namespace platform
