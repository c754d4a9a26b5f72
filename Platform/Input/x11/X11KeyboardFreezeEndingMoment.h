// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

class ProcessWatch;

// Tests end the input agent in the moment between an ending's look for its
// connections, with the server held, and their kill, as an agent that
// crashes, or that someone else kills, ends then:
// TERVALIN_TEST_AGENT_ENDS_BEFORE_ITS_KILL=1 kills `agent` there and waits
// for it to end. Only a test build reads it; elsewhere this does nothing.
void endTheAgentBeforeItsKillWhereTestsAsk(const ProcessWatch& agent);

} // namespace platform
