// fake-window-agent: serves FakeWindowAgent on the window agent's service,
// admitting the application and the input agent, and prints "ready" and then
// "call <selector> [argument]" for every call it receives. Installed in a test
// bundle at the window agent's place. "--reply SELECTOR=false" changes the
// answer of a served operation. Ends when standard input closes.

#include "FakeWindowAgent.h"

#include "VantrelIPC/AgentXPCListener.h"
#include "VantrelIPC/ServiceNames.h"

#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

int main(int argc, char** argv)
{
    using namespace vantrel::ipc;
    try {
        auto agent = std::make_shared<testing::FakeWindowAgent>();
        for (int i = 1; i + 1 < argc; i += 2) {
            const std::string option = argv[i];
            const std::string value = argv[i + 1];
            const auto equals = value.find('=');
            const auto* signature = findAgentOperation(value.substr(0, equals));
            if (option != "--reply" || equals == std::string::npos || signature == nullptr)
                throw std::invalid_argument("usage: fake-window-agent [--reply SELECTOR=true|false]...");
            agent->setReply(signature->operation, value.substr(equals + 1) == "true");
        }
        static std::mutex outputMutex;
        auto print = [](const std::string& line) {
            std::lock_guard lock(outputMutex);
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
        agent->setObserver([print](const testing::FakeWindowAgent::Call& call) { print("call " + testing::describe(call)); });
        AgentXPCListener listener(std::string(VantrelMachService::windowAgent), agent,
                                  {std::string(VantrelPeerIdentifier::mainApp), std::string(VantrelPeerIdentifier::inputAgent)});
        listener.resume();
        print("ready");
        for (std::string line; std::getline(std::cin, line);) {
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fake-window-agent: %s\n", error.what());
        return 2;
    }
}
