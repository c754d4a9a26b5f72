// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelIPC/AgentXPCListener.h"

#include "Platform/IPC/Listener.h"
#include "VantrelIPC/AgentCommandDispatcher.h"
#include "VantrelIPC/IPCLog.h"

#include <utility>

namespace vantrel::ipc {

// Puts an exported command object behind a socket that only allowed programs may use. The
// constructor turns the allowed identifiers into a peer requirement, hooks up logging for refused
// and failed connections, and gives the listener a handler that passes each call to a dispatcher
// around the object. Nothing is served until resume() starts the listener.
AgentXPCListener::AgentXPCListener(std::string machServiceName, std::shared_ptr<AgentCommanding> exportedObject,
                                   std::vector<std::string> allowedPeerIdentifiers, AgentIPCEnvironment environment)
    : machServiceName_(std::move(machServiceName))
{
    auto requirement = environment.requirement(allowedPeerIdentifiers);
    // This is only logged; the listener is still built and can be started. It must be asked before
    // `requirement` is moved into the listener below.
    if (requirement.admitsNobody())
        ipcLogger().error("Service " + machServiceName_ + " admits no peer: "
                          + (environment.programFolder ? "no allowed program is named"
                                                       : "this program does not run from Tervalin's program folder"));

    platform::ipc::Listener::Events events;
    events.peerRefused = [service = machServiceName_](const platform::ipc::PeerVerdict& verdict) {
        ipcLogger().error("Refused a connection to " + service + " from pid " + std::to_string(verdict.pid) + ": "
                          + verdict.reason);
    };
    events.connectionFailed = [service = machServiceName_](pid_t peer, const std::string& reason) {
        ipcLogger().error("Closed a connection to " + service + " from pid " + std::to_string(peer) + ": " + reason);
    };
    // The handler holds the dispatcher by shared pointer, which keeps it alive for as long as the
    // listener can call it.
    auto dispatcher = std::make_shared<AgentCommandDispatcher>(std::move(exportedObject));
    listener_ = std::make_unique<platform::ipc::Listener>(
        environment.socketPath(machServiceName_), std::move(requirement),
        [dispatcher](platform::ipc::Message&& call, platform::ipc::Responder responder) {
            return dispatcher->dispatch(std::move(call), std::move(responder));
        },
        std::move(events));
}

AgentXPCListener::AgentXPCListener(std::string machServiceName, std::shared_ptr<AgentCommanding> exportedObject,
                                   std::vector<std::string> allowedPeerIdentifiers)
    : AgentXPCListener(std::move(machServiceName), std::move(exportedObject), std::move(allowedPeerIdentifiers),
                       AgentIPCEnvironment::current())
{
}

// Defined here because destroying the unique_ptr needs the complete Listener type, which the
// header only declares.
AgentXPCListener::~AgentXPCListener() = default;

void AgentXPCListener::resume() { listener_->start(); }

} // namespace vantrel::ipc
