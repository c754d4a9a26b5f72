// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestClientCommands.h"

#include <thread>

namespace vantrel::ipc::testing {

// Speaks the test clients' line protocol over a child process. A command goes out as one line, and
// its answer is the line opening with the command's first word: "call ping" answered by "call x"
// gives "x". The health probe repeats this until a decoded answer satisfies the caller.
std::string askClient(ChildProcess& client, const std::string& command, std::chrono::milliseconds deadline)
{
    const auto name = command.substr(0, command.find(' '));
    client.writeLine(command);
    const auto line =
        client.waitForLine([&](const std::string& text) { return text.starts_with(name + " "); }, deadline);
    return line ? line->substr(name.size() + 1) : "no answer";
}

std::optional<VantrelAgentHealth> probeHealthUntil(ChildProcess& client,
                                                   const std::function<bool(const VantrelAgentHealth&)>& wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // An answer that doesn't decode counts like an unwanted one: the loop pauses 10 ms and
        // asks again.
        if (auto health = decodeAgentHealthData(askClient(client, "health")); health && wanted(*health))
            return health;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

} // namespace vantrel::ipc::testing
