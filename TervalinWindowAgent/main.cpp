// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/ProcessBackends.h"
#include "TervalinWindowAgent/Views/WindowAgentViews.h"
#include "TervalinWindowAgent/WindowAgentApp.h"

#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/UI/IconTheme.h"
#include "Platform/UI/QtPlatformChoice.h"
#include "Platform/UI/QtScheduler.h"
#include "Platform/UI/QtScreenScales.h"
#include "Platform/UI/WatchedApplication.h"
#include "VantrelCore/Runtime/AgentStart.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QApplication>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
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
    platform::LogRouter::flushStderr(std::chrono::seconds(1));
    std::_Exit(EXIT_FAILURE);
}

QtMessageHandler qtMessageHandler = nullptr;

// Qt's xcb platform calls exit(1) the moment it finds its own connection to
// the display broken, from inside its event processing and with every
// thread of the agent at work; its warning comes right before, and the
// agent ends its own way then.
void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke")))
        endForLostDisplay(qEnvironmentVariable("DISPLAY").toStdString());
    if (qtMessageHandler != nullptr)
        qtMessageHandler(type, context, message);
}

} // namespace

// The agent's main thread is Qt's event loop: its panels are widgets, and
// the main queue of everything else runs between their events. It runs
// until it is told to stop, or until its X display goes away; it has
// nothing to write when it ends.
int main(int argc, char** argv)
{
    const sigset_t stopSet = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSet, nullptr);

    auto& log = vantrel::core::VantrelLogger::windowAgent();
    if (const auto status = vantrel::core::agentExitBeforeStart("TervalinWindowAgent", argc, argv, log))
        return *status;
    int status = 0;
    qtMessageHandler = qInstallMessageHandler(onQtMessage);
    try {
        platform::useOffscreenPlatformWithoutDisplay();
        platform::WatchedApplication application(argc, argv, log);
        // A background agent: closing a panel never ends it.
        QApplication::setQuitOnLastWindowClosed(false);
        platform::useDesktopIconTheme();
        platform::QtScheduler scheduler;
        const platform::QtScreenScales scales;
        tervalin::window_agent::ProcessBackends backends(scheduler, endForLostDisplay, scales.reader());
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
