// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelIPC/AgentCommanding.h"
#include "VantrelIPC/AgentIPCEnvironment.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::ipc {
class Listener;
}

namespace vantrel::ipc {

// An agent's service: serves the exported object on the agent's service name
// to the allowed programs only. Connections from any other program are
// logged and closed before anything they sent is read; a connection that
// breaks the protocol (bad frame, unknown selector, arguments of the wrong
// kind) is logged and closed alone. Calls of one connection reach the object
// one after another; calls of different connections may arrive at the same
// time.
class AgentXPCListener {
public:
    AgentXPCListener(std::string machServiceName, std::shared_ptr<AgentCommanding> exportedObject,
                     std::vector<std::string> allowedPeerIdentifiers, AgentIPCEnvironment environment);
    // Takes the environment of this process (AgentIPCEnvironment::current(),
    // which throws platform::RuntimeDirectoryError for an unusable runtime
    // directory).
    AgentXPCListener(std::string machServiceName, std::shared_ptr<AgentCommanding> exportedObject,
                     std::vector<std::string> allowedPeerIdentifiers);
    // Closes every connection and waits until the object is no longer called.
    ~AgentXPCListener();
    AgentXPCListener(const AgentXPCListener&) = delete;
    AgentXPCListener& operator=(const AgentXPCListener&) = delete;

    // Starts serving. Throws platform::ipc::ListenError when another listener
    // serves the name or the socket cannot be made.
    void resume();

    const std::string& machServiceName() const { return machServiceName_; }

private:
    const std::string machServiceName_;
    std::unique_ptr<platform::ipc::Listener> listener_;
};

} // namespace vantrel::ipc
