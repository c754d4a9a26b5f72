// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChildProcess.h"

#include "VantrelIPC/VantrelAgentHealth.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace vantrel::ipc::testing {

// The test clients' line protocol: one command per line on standard input,
// each answered by a line "<command> <answer>".

// Sends one command and returns its answer without the command's name, or
// "no answer" when none comes in time.
std::string askClient(ChildProcess& client, const std::string& command,
                      std::chrono::milliseconds deadline = std::chrono::seconds(10));

// Asks the client for the agent's health until an answer is `wanted`: the
// agent listens once its start-up has got that far, and until then a probe
// finds nobody. None after 10 s.
std::optional<VantrelAgentHealth> probeHealthUntil(ChildProcess& client,
                                                   const std::function<bool(const VantrelAgentHealth&)>& wanted);

} // namespace vantrel::ipc::testing
