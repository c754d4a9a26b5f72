// SPDX-License-Identifier: GPL-3.0-or-later
// input-agent-test-client: the application's side of the input agent's
// service, for process tests. Installed in a test program folder under the
// name of the program it plays (the application, or another program of the
// folder that the agent must refuse), so the peer checks run as they do for
// real.
//
// Reads one command per line from standard input and prints one answer line
// for each, in order:
//   ping                    -> "ping <text>|none"
//   health                  -> "health <json>|none"
//   push <json>             -> "push true|false"
//   killswitch true|false   -> "killswitch true|false"
//   devices                 -> "devices <json>|none"
//   paste                   -> "paste true|false"
// and, to the window agent, as the application asks it:
//   windowmenu <json>       -> "windowmenu <json>|none" (the application menu
//                              entries of the request's application)
// Ends when standard input closes.

#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "VantrelIPC/AgentXPCClient.h"
#include "VantrelIPC/ServiceNames.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <iostream>
#include <optional>
#include <string>

namespace {

using vantrel::ipc::AgentXPCClient;

void printLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string orNone(const std::optional<std::string>& value) { return value.value_or("none"); }
std::string boolText(bool value) { return value ? "true" : "false"; }

// Sends one command and waits for its answer, rendered.
template <typename Send>
std::string ask(Send send)
{
    auto answer = std::make_shared<std::promise<std::string>>();
    auto future = answer->get_future();
    send([answer](std::string rendered) { answer->set_value(std::move(rendered)); });
    return future.get();
}

std::string run(AgentXPCClient& client, AgentXPCClient& windowAgent, const std::string& line)
{
    const auto space = line.find(' ');
    const std::string command = line.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
    if (command == "ping")
        return ask([&](auto done) { client.ping([done](std::optional<std::string> text) { done(orNone(text)); }); });
    if (command == "health")
        return ask([&](auto done) { client.connect()->healthData([done](std::optional<std::string> data) { done(orNone(data)); }); });
    if (command == "push")
        return ask([&](auto done) { client.connect()->applyConfigData(argument, [done](bool ok) { done(boolText(ok)); }); });
    if (command == "killswitch")
        return ask([&](auto done) { client.setRuntimeKillSwitchEngaged(argument == "true", [done](bool ok) { done(boolText(ok)); }); });
    if (command == "devices")
        return ask([&](auto done) {
            client.connect()->currentPointerDevicesData([done](std::optional<std::string> data) { done(orNone(data)); });
        });
    if (command == "paste")
        return ask([&](auto done) { client.synthesizePaste([done](bool ok) { done(boolText(ok)); }); });
    if (command == "windowmenu")
        return ask([&](auto done) {
            windowAgent.taskbarAppMenuActionsData(argument, [done](std::optional<std::string> data) { done(orNone(data)); });
        });
    return "unknown";
}

} // namespace

int main()
{
    try {
        auto queue = std::make_shared<platform::SerialQueueThread>("input-agent-test-client");
        AgentXPCClient client(std::string(vantrel::ipc::VantrelMachService::inputAgent), queue);
        AgentXPCClient windowAgent(std::string(vantrel::ipc::VantrelMachService::windowAgent), queue);
        for (std::string line; std::getline(std::cin, line);) {
            const auto command = line.substr(0, line.find(' '));
            printLine(command + " " + run(client, windowAgent, line));
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "input-agent-test-client: %s\n", error.what());
        platform::LogRouter::flushStderr(std::chrono::seconds(1));
        return 2;
    }
}
