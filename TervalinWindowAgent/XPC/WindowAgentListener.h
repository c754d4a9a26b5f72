// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelIPC/AgentCommanding.h"
#include "VantrelIPC/AgentIPCEnvironment.h"
#include "VantrelIPC/AgentXPCListener.h"

#include <memory>
#include <string>
#include <vector>

namespace tervalin::window_agent {

// Who may command the window agent: the application and the input agent, in
// that order.
std::vector<std::string> windowAgentAllowedPeers();

// The listener of the window agent's service for `service`, not yet resumed.
std::unique_ptr<vantrel::ipc::AgentXPCListener> makeWindowAgentListener(
    std::shared_ptr<vantrel::ipc::AgentCommanding> service, vantrel::ipc::AgentIPCEnvironment environment);

} // namespace tervalin::window_agent
