// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11KeyboardFreezeEndingMoment.h"

#ifdef TERVALIN_TEST_HOOKS
#include "Platform/Launch/linux/ProgramProcesses.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string_view>
#endif

namespace platform {

#ifdef TERVALIN_TEST_HOOKS

void endTheAgentBeforeItsKillWhereTestsAsk(const ProcessWatch& agent)
{
    const char* asked = std::getenv("TERVALIN_TEST_AGENT_ENDS_BEFORE_ITS_KILL");
    if (asked == nullptr || std::string_view(asked) != "1")
        return;
    agent.signal(SIGKILL);
    // Ended by the time the ending looks: a killed process is, at once.
    agent.waitForEnd(std::chrono::seconds(10));
}

#else

void endTheAgentBeforeItsKillWhereTestsAsk(const ProcessWatch&) {}

#endif

} // namespace platform
