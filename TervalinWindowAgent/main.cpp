// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/ProcessBackends.h"
#include "TervalinWindowAgent/Views/WindowAgentViews.h"
#include "TervalinWindowAgent/WindowAgentApp.h"

#include "Platform/Foundation/Ending/ProcessEnding.h"
#include "Platform/UI/IconTheme.h"
#include "Platform/UI/QtDisplayLoss.h"
#include "Platform/UI/QtPlatformChoice.h"
#include "Platform/UI/QtScheduler.h"
#include "Platform/UI/QtScreenScales.h"
#include "Platform/UI/WatchedApplication.h"
#include "VantrelCore/Runtime/AgentStart.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QApplication>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include <pthread.h>

namespace {

// Blocked in every thread (Qt's own included, which inherit the mask), so
// only the program's ending takes them.
sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// How long an Accessibility call that runs when the agent is told to stop
// may go on (an application slow to answer), and how long the whole end may
// take after the event loop has returned.
constexpr auto runningCallLimit = std::chrono::seconds(2);
constexpr auto teardownLimit = std::chrono::seconds(5);

// The X session the agent served is over: its panels died with the server,
// and it has nothing to write. Taking it apart in order would only run its
// queued work against connections that are gone, so it ends at once, with a
// failure, and whoever started it may start it again. Whichever thread hears
// of the loss first ends the process; another one waits here for that.
[[noreturn]] void endForLostDisplay(const std::string& display)
{
    static std::mutex ending;
    ending.lock();
    vantrel::core::VantrelLogger::windowAgent().error("WindowAgent lost the X display " + display + "; ending");
    platform::ProcessEnding::endNow(EXIT_FAILURE);
}

} // namespace

// The agent's main thread is Qt's event loop: its panels are widgets, and
// the main queue of everything else runs between their events. It runs
// until it is told to stop, or until its X display goes away; it has
// nothing to write when it ends, only work to end before the parts that
// work uses go: no call is taken any more, its queues end (an Accessibility
// call under way may finish), the main queue drops what waits there (which
// may hold the controller), then the panels, the agent and its backends go,
// in that order.
int main(int argc, char** argv)
{
    const sigset_t stopSet = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSet, nullptr);

    auto& log = vantrel::core::VantrelLogger::windowAgent();
    if (const auto status = vantrel::core::agentExitBeforeStart("TervalinWindowAgent", argc, argv, log))
        return *status;
    int status = 0;
    platform::onQtDisplayLoss([](const std::string& display) { endForLostDisplay(display); });
    try {
        platform::useOffscreenPlatformWithoutDisplay();
        platform::WatchedApplication application(argc, argv, log);
        // A background agent: closing a panel never ends it.
        QApplication::setQuitOnLastWindowClosed(false);
        platform::useDesktopIconTheme();
        platform::QtScheduler scheduler;
        platform::ProcessEnding ending(
            stopSet, [mainQueue = scheduler.mainQueue()] { mainQueue->async([] { QCoreApplication::quit(); }); }, log);
        const platform::QtScreenScales scales;
        tervalin::window_agent::ProcessBackends backends(scheduler, endForLostDisplay, scales.reader());
        auto app = tervalin::window_agent::WindowAgentApp::create(backends.backends());
        app->start();
        auto views = std::make_unique<tervalin::window_agent::WindowAgentViews>(app->controller());

        QApplication::exec();
        ending.beginTeardown(teardownLimit);
        // A call still running keeps the parts it uses: the agent ends
        // without taking them apart.
        if (!app->stop(runningCallLimit) || !scheduler.shutDownSerialQueues(runningCallLimit))
            platform::ProcessEnding::endNow(EXIT_SUCCESS);
        scheduler.mainQueue()->shutDown(platform::Duration::zero());
        views.reset();
        app.reset();
    } catch (const std::exception& error) {
        log.fault(std::string("WindowAgent could not start: ") + error.what());
        status = 1;
    }
    platform::ProcessEnding::endNow(status);
}
