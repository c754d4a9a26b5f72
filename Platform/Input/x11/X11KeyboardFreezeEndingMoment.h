// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace platform {

class ProcessWatch;

// Tests end the input agent in the moment between an ending's look for its
// connections, with the server held, and their kill, as an agent that
// crashes, or that someone else kills, ends then:
// TERVALIN_TEST_AGENT_ENDS_BEFORE_ITS_KILL=1 kills `agent` there and waits
// for it to end. Only a test build reads it; elsewhere this does nothing.
void endTheAgentBeforeItsKillWhereTestsAsk(const ProcessWatch& agent);

// The time an ending gives the server to answer: `limit`, or, where a test
// asks for the agent to end in that moment, long enough that a loaded
// machine's server answers within it, so that the ending the test judges is
// the one it set up and not the one that follows a server that seemed gone.
// The one hook that changes a limit, as it must to reach its moment on a
// slow machine: the tests' endings without it keep `limit`, and the one
// whose server does not answer at all (the agent stopped holding it) fails
// when it is any longer.
std::chrono::nanoseconds displayAnswerLimitWhereTestsAsk(std::chrono::nanoseconds limit);

} // namespace platform
