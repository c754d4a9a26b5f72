// SPDX-License-Identifier: GPL-3.0-or-later
// fake-window-agent: serves FakeWindowAgent on the window agent's service,
// admitting the application and the input agent, and prints "ready" and then
// "call <selector> [argument]" for every call it receives. Installed in a test
// program folder under the window agent's name. "--reply SELECTOR=false" changes the
// answer of a served operation. Ends when standard input closes, or, started
// by a launcher with no input to read (not a pipe), on SIGTERM, as an agent
// does.

#include "FakeWindowAgent.h"

#include "VantrelIPC/AgentXPCListener.h"
#include "VantrelIPC/ServiceNames.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    using namespace vantrel::ipc;
    struct stat input {};
    const bool launched = ::fstat(STDIN_FILENO, &input) == 0 && !S_ISFIFO(input.st_mode) && !S_ISSOCK(input.st_mode);
    // Blocked before any thread starts, so that only sigwait takes it.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    if (launched)
        pthread_sigmask(SIG_BLOCK, &stop, nullptr);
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
        if (launched) {
            int received = 0;
            sigwait(&stop, &received);
            return 0;
        }
        for (std::string line; std::getline(std::cin, line);) {
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fake-window-agent: %s\n", error.what());
        return 2;
    }
}
