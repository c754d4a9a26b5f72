// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/XPCAgentConnection.h"

#include "VantrelIPC/AgentXPCClient.h"

#include <string>

namespace tervalin::app {

namespace {

class XPCAgentConnection final : public AgentConnection {
public:
    // The name is copied into a string, so the caller's view has to last only for this call.
    XPCAgentConnection(std::string_view machServiceName, std::shared_ptr<platform::Queue> replyQueue,
                       vantrel::ipc::AgentIPCEnvironment environment)
        : client_(std::string(machServiceName), std::move(replyQueue), std::move(environment))
    {
    }

    std::shared_ptr<vantrel::ipc::AgentCommanding> connect() override { return client_.connect(); }
    void invalidate() override { client_.invalidate(); }

private:
    vantrel::ipc::AgentXPCClient client_;
};

} // namespace

AgentConnectionFactory xpcAgentConnections(vantrel::ipc::AgentIPCEnvironment environment,
                                           std::shared_ptr<platform::Queue> replyQueue)
{
    // The factory holds its own environment and queue, so it can outlive this call. Each use
    // copies both instead of moving them out: a second service gets the same environment and
    // queue, but a client of its own.
    return [environment = std::move(environment), replyQueue = std::move(replyQueue)](std::string_view service) {
        return std::make_unique<XPCAgentConnection>(service, replyQueue, environment);
    };
}

} // namespace tervalin::app
