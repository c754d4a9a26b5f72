// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/WindowAgentLine.h"

#include "VantrelIPC/AgentXPCClient.h"
#include "VantrelIPC/ServiceNames.h"

#include <string>
#include <utility>

namespace tervalin::input_agent {

WindowAgentLineFactory windowAgentClients(vantrel::ipc::AgentIPCEnvironment environment)
{
    // The factory keeps its own environment and copies it into each client, so it can be called
    // repeatedly.
    return [environment = std::move(environment)](std::shared_ptr<platform::Queue> replyQueue) -> WindowAgentLine {
        auto client = std::make_shared<vantrel::ipc::AgentXPCClient>(
            std::string(vantrel::ipc::VantrelMachService::windowAgent), std::move(replyQueue), environment);
        // Copies of a line share this one client, which lives until the last copy is gone.
        return [client] { return client->connect(); };
    };
}

} // namespace tervalin::input_agent
