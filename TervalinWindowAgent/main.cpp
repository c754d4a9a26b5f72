#include "TervalinWindowAgent/ProcessBackends.h"
#include "TervalinWindowAgent/Views/WindowAgentViews.h"
#include "TervalinWindowAgent/WindowAgentApp.h"

#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/UI/IconTheme.h"
#include "Platform/UI/QtPlatformChoice.h"
#include "Platform/UI/QtScheduler.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QApplication>

#include <chrono>
#include <csignal>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include <pthread.h>

namespace {

// Blocked in every thread (Qt's own included, which inherit the mask), so
// only the waiter below ever takes them.
sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

// The agent's main thread is Qt's event loop: its panels are widgets, and
// the main queue of everything else runs between their events. It runs
// until it is told to stop; it has nothing to write when it does.
int main(int argc, char** argv)
{
    const sigset_t stopSet = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSet, nullptr);

    auto& log = vantrel::core::VantrelLogger::windowAgent();
    int status = 0;
    try {
        platform::useOffscreenPlatformWithoutDisplay();
        QApplication application(argc, argv);
        // A background agent: closing a panel never ends it.
        QApplication::setQuitOnLastWindowClosed(false);
        platform::useDesktopIconTheme();
        platform::QtScheduler scheduler;
        tervalin::window_agent::ProcessBackends backends(scheduler);
        auto app = tervalin::window_agent::WindowAgentApp::create(backends.backends());
        app->start();
        auto views = std::make_unique<tervalin::window_agent::WindowAgentViews>(app->controller());

        std::thread stopper([mainQueue = scheduler.mainQueue(), stopSet] {
            int received = 0;
            sigwait(&stopSet, &received);
            mainQueue->async([] { QCoreApplication::quit(); });
        });
        QApplication::exec();
        stopper.join();
        views.reset();
        app.reset();
    } catch (const std::exception& error) {
        log.fault(std::string("WindowAgent could not start: ") + error.what());
        status = 1;
    }
    platform::LogRouter::flushStderr(std::chrono::seconds(1));
    return status;
}
