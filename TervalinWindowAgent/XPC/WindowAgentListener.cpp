// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/XPC/WindowAgentListener.h"

#include "VantrelIPC/ServiceNames.h"

#include <utility>

namespace tervalin::window_agent {

// Ties the window agent's Mach service name to the object that carries out its commands and to the
// peers allowed to send them. The factory takes its peer list from the function here, so a change
// to that list reaches each listener built afterwards.
std::vector<std::string> windowAgentAllowedPeers()
{
    return {std::string(vantrel::ipc::VantrelPeerIdentifier::mainApp),
            std::string(vantrel::ipc::VantrelPeerIdentifier::inputAgent)};
}

std::unique_ptr<vantrel::ipc::AgentXPCListener> makeWindowAgentListener(
    std::shared_ptr<vantrel::ipc::AgentCommanding> service, vantrel::ipc::AgentIPCEnvironment environment)
{
    // The service is shared with the listener, while the listener itself belongs solely to the
    // caller.
    return std::make_unique<vantrel::ipc::AgentXPCListener>(std::string(vantrel::ipc::VantrelMachService::windowAgent),
                                                            std::move(service), windowAgentAllowedPeers(),
                                                            std::move(environment));
}

} // namespace tervalin::window_agent
