// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the agents and the application in process-level tests. It
// is copied into a program folder under the name of the program it plays,
// so the peer checks run exactly as they do for the real programs.
//
//   VantrelIPCTestPeer serve --role input-agent|window-agent [--allow ID]... [--hold SELECTOR]...
//       Serves a ScriptedAgent on the role's service (admitting the role's
//       usual peers unless --allow names others), prints "ready", then
//       "received <selector> <arguments>" for each call.
//   VantrelIPCTestPeer call --service input-agent|window-agent
//       Reads commands from standard input: "all" (every operation in order),
//       "call <selector>", "invalidate"; prints "reply <selector> <answer>"
//       for each answer and "done" after each command.
// Either ends when standard input closes.

#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Support/EveryOperation.h"
#include "Support/ScriptedAgent.h"
#include "VantrelIPC/AgentXPCClient.h"
#include "VantrelIPC/AgentXPCListener.h"
#include "VantrelIPC/ServiceNames.h"

#include <cstdio>
#include <future>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace vantrel::ipc;

std::mutex outputMutex;

void printLine(const std::string& line)
{
    std::lock_guard lock(outputMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string serviceOf(const std::string& role)
{
    if (role == "input-agent")
        return std::string(VantrelMachService::inputAgent);
    if (role == "window-agent")
        return std::string(VantrelMachService::windowAgent);
    throw std::invalid_argument("unknown role " + role);
}

std::vector<std::string> usualPeersOf(const std::string& role)
{
    if (role == "input-agent")
        return {std::string(VantrelPeerIdentifier::mainApp)};
    return {std::string(VantrelPeerIdentifier::mainApp), std::string(VantrelPeerIdentifier::inputAgent)};
}

const AgentOperationSignature& operationNamed(const std::string& selector)
{
    const auto* signature = findAgentOperation(selector);
    if (signature == nullptr)
        throw std::invalid_argument("unknown selector " + selector);
    return *signature;
}

int serve(const std::vector<std::string>& args)
{
    std::string role;
    std::vector<std::string> allowed;
    std::set<AgentOperation> held;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--role")
            role = args[i + 1];
        else if (args[i] == "--allow")
            allowed.push_back(args[i + 1]);
        else if (args[i] == "--hold")
            held.insert(operationNamed(args[i + 1]).operation);
    }
    if (allowed.empty())
        allowed = usualPeersOf(role);

    auto agent = std::make_shared<testing::ScriptedAgent>(role, held);
    agent->setObserver([](const testing::ScriptedAgent::Received& call) {
        printLine("received " + std::string(signatureOf(call.operation).selector)
                  + (call.arguments.empty() ? "" : " " + call.arguments));
    });
    AgentXPCListener listener(serviceOf(role), agent, allowed);
    listener.resume();
    printLine("ready");
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}

int call(const std::vector<std::string>& args)
{
    if (args.size() != 2 || args[0] != "--service")
        throw std::invalid_argument("call --service <role>");
    auto queue = std::make_shared<platform::SerialQueueThread>("test-peer-reply");
    AgentXPCClient client(serviceOf(args[1]), queue);

    auto callAndPrint = [&client](AgentOperation operation) {
        std::promise<std::string> answer;
        testing::callOperation(client, operation, [&answer](std::string rendered) { answer.set_value(rendered); });
        printLine("reply " + std::string(signatureOf(operation).selector) + " " + answer.get_future().get());
    };

    for (std::string line; std::getline(std::cin, line);) {
        if (line == "all") {
            for (const auto& signature : agentOperations())
                callAndPrint(signature.operation);
        } else if (line.rfind("call ", 0) == 0) {
            callAndPrint(operationNamed(line.substr(5)).operation);
        } else if (line == "invalidate") {
            client.invalidate();
        }
        printLine("done");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (!args.empty() && args[0] == "serve")
            return serve({args.begin() + 1, args.end()});
        if (!args.empty() && args[0] == "call")
            return call({args.begin() + 1, args.end()});
        std::fprintf(stderr, "usage: VantrelIPCTestPeer serve|call ...\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "VantrelIPCTestPeer: %s\n", error.what());
        platform::LogRouter::flushStderr(platform::seconds(1));
    }
    return 2;
}
