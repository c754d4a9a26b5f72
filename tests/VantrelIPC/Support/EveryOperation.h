// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelIPC/AgentOperation.h"
#include "VantrelIPC/AgentXPCClient.h"

#include <functional>
#include <string>

namespace vantrel::ipc::testing {

// The fixed arguments a test sends with an operation, as ScriptedAgent
// renders them on arrival.
std::string argumentsSentWith(AgentOperation operation);

// What a caller sees from a ScriptedAgent with id `agentID` for the
// operation, and what it sees when the call fails.
std::string scriptedReply(AgentOperation operation, const std::string& agentID);
std::string failureReply(AgentOperation operation);

// Makes the call through the client's wrapper (or through connect() for the
// two operations without one) and hands the rendered answer to `done`, on
// the client's reply queue: "true"/"false", "text:<text>", "data:<bytes>",
// "health:<agentID>:<protocolVersion>", or "none".
void callOperation(AgentXPCClient& client, AgentOperation operation, std::function<void(std::string)> done);

} // namespace vantrel::ipc::testing
