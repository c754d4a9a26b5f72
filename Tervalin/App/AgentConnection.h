// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelIPC/AgentCommanding.h"

#include <functional>
#include <memory>
#include <string_view>

namespace tervalin::app {

// The model's line to one agent: the agent's command interface over the
// current connection, made on first use, and the way to drop that
// connection so that the next call connects afresh. Replies arrive on the
// main queue; an agent that cannot be reached answers with the failure
// value (false, no data).
class AgentConnection {
public:
    virtual ~AgentConnection() = default;

    virtual std::shared_ptr<vantrel::ipc::AgentCommanding> connect() = 0;
    virtual void invalidate() = 0;
};

// Makes the line to the agent serving `machServiceName`.
using AgentConnectionFactory = std::function<std::unique_ptr<AgentConnection>(std::string_view machServiceName)>;

} // namespace tervalin::app
