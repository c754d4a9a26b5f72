// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/AgentTable.h"

#include <functional>
#include <string>
#include <vector>

namespace tervalin::app {

// An agent that was started and did not come up, and why ("it did not
// answer", the launcher's own words).
struct AgentStartFailure {
    AgentEntry agent;
    std::string reason;
};

// Called once a start of agents is over, with those that did not come up.
using AgentStartsDone = std::function<void(std::vector<AgentStartFailure>)>;

} // namespace tervalin::app
