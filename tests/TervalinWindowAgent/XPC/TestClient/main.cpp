// SPDX-License-Identifier: GPL-3.0-or-later
// window-agent-test-client: a caller of the window agent's service for
// process tests. Installed in a test program folder under the name of the
// program it plays (the application, the input agent, or another program of
// the folder that the agent must refuse), so the peer checks run as they do
// for real.
//
// Reads one command per line from standard input and prints one answer line
// for each, in order, "<command> <answer>":
//   ping | health | windows | devices          -> text or data, or "none"
//   push | click | dock | reminimize | close
//     | command | snap <json>                   -> "true" or "false"
//   menu <json>                                -> data, or "none"
//   killswitch true|false | paste              -> "true" or "false"
//   scroll <deltaY> <x> <y>                    -> "true" or "false"
//   alttab true|false | commit | cancel        -> "true" or "false"
//   snaplayouts                                -> "true" or "false"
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
#include <sstream>
#include <string>

namespace {

using vantrel::ipc::AgentXPCClient;

void printLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Sends one command and waits for its answer, rendered.
template <typename Send>
std::string ask(Send send)
{
    auto answer = std::make_shared<std::promise<std::string>>();
    auto future = answer->get_future();
    send([answer](std::string rendered) { answer->set_value(std::move(rendered)); });
    return future.get();
}

auto boolAnswer(std::function<void(std::string)> done)
{
    return [done = std::move(done)](bool ok) { done(ok ? "true" : "false"); };
}

auto dataAnswer(std::function<void(std::string)> done)
{
    return [done = std::move(done)](std::optional<std::string> data) { done(data.value_or("none")); };
}

std::string run(AgentXPCClient& client, const std::string& command, const std::string& argument)
{
    if (command == "ping")
        return ask([&](auto done) { client.ping(dataAnswer(done)); });
    if (command == "health")
        return ask([&](auto done) { client.connect()->healthData(dataAnswer(done)); });
    if (command == "windows")
        return ask([&](auto done) { client.currentWindowsData(dataAnswer(done)); });
    if (command == "devices")
        return ask([&](auto done) { client.connect()->currentPointerDevicesData(dataAnswer(done)); });
    if (command == "push")
        return ask([&](auto done) { client.connect()->applyConfigData(argument, boolAnswer(done)); });
    if (command == "click")
        return ask([&](auto done) { client.performTaskbarClickData(argument, boolAnswer(done)); });
    if (command == "dock")
        return ask([&](auto done) { client.dockMinimizeData(argument, boolAnswer(done)); });
    if (command == "reminimize")
        return ask([&](auto done) { client.reminimizeWindowsData(argument, boolAnswer(done)); });
    if (command == "close")
        return ask([&](auto done) { client.closeTaskbarWindowData(argument, boolAnswer(done)); });
    if (command == "command")
        return ask([&](auto done) { client.performTaskbarAppCommandData(argument, boolAnswer(done)); });
    if (command == "snap")
        return ask([&](auto done) { client.snapFocusedWindowData(argument, boolAnswer(done)); });
    if (command == "menu")
        return ask([&](auto done) { client.taskbarAppMenuActionsData(argument, dataAnswer(done)); });
    if (command == "killswitch")
        return ask([&](auto done) { client.setRuntimeKillSwitchEngaged(argument == "true", boolAnswer(done)); });
    if (command == "paste")
        return ask([&](auto done) { client.synthesizePaste(boolAnswer(done)); });
    if (command == "scroll") {
        std::istringstream values(argument);
        std::int64_t deltaY = 0;
        double x = 0;
        double y = 0;
        values >> deltaY >> x >> y;
        return ask([&](auto done) { client.postScrollWheel(deltaY, x, y, boolAnswer(done)); });
    }
    if (command == "alttab")
        return ask([&](auto done) { client.showAltTab(argument == "true", boolAnswer(done)); });
    if (command == "commit")
        return ask([&](auto done) { client.commitAltTab(boolAnswer(done)); });
    if (command == "cancel")
        return ask([&](auto done) { client.cancelAltTab(boolAnswer(done)); });
    if (command == "snaplayouts")
        return ask([&](auto done) { client.showSnapLayouts(boolAnswer(done)); });
    return "unknown";
}

} // namespace

int main()
{
    try {
        auto queue = std::make_shared<platform::SerialQueueThread>("window-agent-test-client");
        AgentXPCClient client(std::string(vantrel::ipc::VantrelMachService::windowAgent), queue);
        for (std::string line; std::getline(std::cin, line);) {
            const auto space = line.find(' ');
            const std::string command = line.substr(0, space);
            const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
            printLine(command + " " + run(client, command, argument));
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "window-agent-test-client: %s\n", error.what());
        platform::LogRouter::flushStderr(std::chrono::seconds(1));
        return 2;
    }
}
