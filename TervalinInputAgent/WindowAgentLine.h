// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelIPC/AgentCommanding.h"
#include "VantrelIPC/AgentIPCEnvironment.h"

#include <functional>
#include <memory>

namespace tervalin::input_agent {

// One caller's own line to the window agent. Each call gives the connection
// to send the next request on, connecting first when there is none, so a
// dropped connection is replaced by the next request. The owner sends from a
// queue of its own and never waits for a reply: requests reach the window
// agent in the order they were sent, and the agent's failures are its own.
using WindowAgentLine = std::function<std::shared_ptr<vantrel::ipc::AgentCommanding>()>;

// Opens a new line whose replies arrive on `replyQueue`.
using WindowAgentLineFactory = std::function<WindowAgentLine(std::shared_ptr<platform::Queue> replyQueue)>;

// Lines over clients of their own to the window agent's service in
// `environment`; each client connects lazily, on its first request.
WindowAgentLineFactory windowAgentClients(vantrel::ipc::AgentIPCEnvironment environment);

// The answer to a request whose reply nobody reads.
inline void ignoreReply(bool) {}

} // namespace tervalin::input_agent
