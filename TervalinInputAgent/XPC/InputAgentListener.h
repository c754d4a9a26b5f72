// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelIPC/AgentCommanding.h"
#include "VantrelIPC/AgentIPCEnvironment.h"
#include "VantrelIPC/AgentXPCListener.h"

#include <memory>
#include <string>
#include <vector>

namespace tervalin::input_agent {

// Who may command the input agent: the application alone. The window agent
// never calls it, and the agent does not call itself.
std::vector<std::string> inputAgentAllowedPeers();

// The listener of the input agent's service for `service`, not yet resumed.
std::unique_ptr<vantrel::ipc::AgentXPCListener> makeInputAgentListener(
    std::shared_ptr<vantrel::ipc::AgentCommanding> service, vantrel::ipc::AgentIPCEnvironment environment);

} // namespace tervalin::input_agent
