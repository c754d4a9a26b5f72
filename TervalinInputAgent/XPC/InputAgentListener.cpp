// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/XPC/InputAgentListener.h"

#include "VantrelIPC/ServiceNames.h"

#include <utility>

namespace tervalin::input_agent {

// Built anew for each caller; a name added here is also let through to the listener made below.
std::vector<std::string> inputAgentAllowedPeers() { return {std::string(vantrel::ipc::VantrelPeerIdentifier::mainApp)}; }

// The service and the environment are moved into the listener, and the peer list goes in at
// construction, so it is already in place when the caller resumes it.
std::unique_ptr<vantrel::ipc::AgentXPCListener> makeInputAgentListener(
    std::shared_ptr<vantrel::ipc::AgentCommanding> service, vantrel::ipc::AgentIPCEnvironment environment)
{
    return std::make_unique<vantrel::ipc::AgentXPCListener>(std::string(vantrel::ipc::VantrelMachService::inputAgent),
                                                            std::move(service), inputAgentAllowedPeers(),
                                                            std::move(environment));
}

} // namespace tervalin::input_agent
