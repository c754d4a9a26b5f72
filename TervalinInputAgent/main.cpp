// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/InputAgentApp.h"
#include "TervalinInputAgent/ProcessBackends.h"

#include "Platform/Foundation/Ending/ProcessEnding.h"
#include "Platform/Foundation/Scheduler/linux/MainThreadWatching.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "VantrelCore/Runtime/AgentStart.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>

#include <pthread.h>

namespace {

// Blocked in every thread, so only the program's ending takes them.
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
    platform::ProcessEnding::endNow(EXIT_FAILURE);
}

// How long a piece of queued work that runs when the agent is told to stop
// may go on (a call to the window agent, a write), and how long the whole
// end may take after the main loop has returned.
constexpr auto runningWorkLimit = std::chrono::seconds(2);
constexpr auto teardownLimit = std::chrono::seconds(5);

} // namespace

// The agent runs until it is told to stop, or until its X display goes
// away. Stopping writes nothing: every state that matters was written when
// it changed. It ends in order: no call is taken any more and no event
// tapped, its queues end (work under way may finish), the main queue drops
// what waits there, then the agent and its backends go.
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
        platform::ProcessEnding ending(signals, [&scheduler] { scheduler.stopMainLoop(); }, log);
        tervalin::input_agent::ProcessBackends backends(scheduler, endForLostDisplay);
        auto app = tervalin::input_agent::InputAgentApp::create(backends.backends());
        app->start();

        scheduler.runMainLoop();
        ending.beginTeardown(teardownLimit);
        app->stop();
        // Work still running keeps the parts it uses: the agent ends without
        // taking them apart.
        if (!scheduler.shutDownSerialQueues(runningWorkLimit))
            platform::ProcessEnding::endNow(EXIT_SUCCESS);
        scheduler.mainQueue()->shutDown(platform::Duration::zero());
        app.reset();
    } catch (const std::exception& error) {
        log.fault(std::string("InputAgent could not start: ") + error.what());
        status = 1;
    }
    platform::ProcessEnding::endNow(status);
}
