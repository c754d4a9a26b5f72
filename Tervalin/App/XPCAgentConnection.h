// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/AgentConnection.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelIPC/AgentIPCEnvironment.h"

#include <memory>

namespace tervalin::app {

// Lines over the agents' real services in `environment`, each with a client
// of its own whose replies arrive on `replyQueue` (the main queue).
AgentConnectionFactory xpcAgentConnections(vantrel::ipc::AgentIPCEnvironment environment,
                                           std::shared_ptr<platform::Queue> replyQueue);

} // namespace tervalin::app
