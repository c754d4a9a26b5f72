#include "TervalinWindowAgent/ProcessBackends.h"
#include "TervalinWindowAgent/WindowAgentApp.h"

#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <chrono>
#include <csignal>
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

} // namespace

// The agent runs until it is told to stop; it has nothing to write when it
// does.
int main()
{
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    auto& log = vantrel::core::VantrelLogger::windowAgent();
    int status = 0;
    try {
        platform::ThreadScheduler scheduler;
        tervalin::window_agent::ProcessBackends backends(scheduler);
        auto app = tervalin::window_agent::WindowAgentApp::create(backends.backends());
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
        log.fault(std::string("WindowAgent could not start: ") + error.what());
        status = 1;
    }
    platform::LogRouter::flushStderr(std::chrono::seconds(1));
    return status;
}
