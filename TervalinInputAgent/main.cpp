// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/InputAgentApp.h"
#include "TervalinInputAgent/ProcessBackends.h"

#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Scheduler/linux/MainThreadWatching.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "VantrelCore/Runtime/AgentStart.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include <pthread.h>

namespace {

// Blocked in every thread, so only the waiter below ever takes them.
sigset_t stopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    return signals;
}

// The X session the agent served is over: its grabs died with the server,
// and every state that matters was written when it changed. Taking the agent
// apart in order would only run its queued work against connections that are
// gone, so it ends at once, with a failure, and whoever started it may start
// it again.
[[noreturn]] void endForLostDisplay(const std::string& display)
{
    vantrel::core::VantrelLogger::inputAgent().error("InputAgent lost the X display " + display + "; ending");
    platform::LogRouter::flushStderr(std::chrono::seconds(1));
    std::_Exit(EXIT_FAILURE);
}

} // namespace

// The agent runs until it is told to stop, or until its X display goes
// away. Stopping writes nothing: every state that matters was written when
// it changed.
int main(int argc, char** argv)
{
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    auto& log = vantrel::core::VantrelLogger::inputAgent();
    if (const auto status = vantrel::core::agentExitBeforeStart("TervalinInputAgent", argc, argv, log))
        return *status;
    platform::watchMainThread(log);
    int status = 0;
    try {
        platform::ThreadScheduler scheduler;
        tervalin::input_agent::ProcessBackends backends(scheduler, endForLostDisplay);
        auto app = tervalin::input_agent::InputAgentApp::create(backends.backends());
        app->start();

        std::thread stopper([&scheduler, signals] {
            int received = 0;
            sigwait(&signals, &received);
            scheduler.stopMainLoop();
        });
        scheduler.runMainLoop();
        stopper.join();
        app.reset();
    } catch (const std::exception& error) {
        log.fault(std::string("InputAgent could not start: ") + error.what());
        status = 1;
    }
    platform::LogRouter::flushStderr(std::chrono::seconds(1));
    return status;
}
