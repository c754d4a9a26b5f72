// Tervalin: the application. It lives in the tray, shows its settings
// window, and registers, starts and watches the two agents.

#include "Tervalin/App/AppProcessBackends.h"
#include "Tervalin/App/Shell/PendingLaunchControl.h"
#include "Tervalin/App/Shell/PresenceBridge.h"
#include "Tervalin/App/Shell/VantrelApp.h"
#include "Tervalin/App/VantrelAppCoordinator.h"
#include "Tervalin/App/VantrelRuntime.h"
#include "Tervalin/App/Views/DesktopIconsToggleView.h"
#include "Tervalin/App/Views/MenuBarHidingHintView.h"
#include "Tervalin/App/Views/QtShellScreens.h"
#include "Tervalin/App/Views/QtTrayPopover.h"
#include "Tervalin/App/Views/SettingsWindow.h"
#include "Tervalin/App/Views/ShellArtwork.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Launch/linux/DetachedLaunchControl.h"
#include "Platform/Sound/linux/CanberraSoundPlayer.h"
#include "Platform/SystemSettings/linux/GioSystemSettings.h"
#include "Platform/UI/IconTheme.h"
#include "Platform/UI/QtAlertPresenter.h"
#include "Platform/UI/QtApplicationPresence.h"
#include "Platform/UI/QtScheduler.h"
#include "Platform/UI/QtStatusBar.h"
#include "Platform/UI/UpdateNoticeWindow.h"
#include "Platform/Updater/linux/PackageManagedUpdater.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelDesign/VantrelToggleStyle.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelIPC/VantrelCodeSigning.h"

#include <QApplication>
#include <QMessageBox>
#include <QPalette>

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

#include <pthread.h>

namespace {

using namespace tervalin::app;

// Blocked in every thread, so only the waiter below takes them.
sigset_t stopSignals()
{
    sigset_t stopSet;
    sigemptyset(&stopSet);
    sigaddset(&stopSet, SIGTERM);
    sigaddset(&stopSet, SIGINT);
    sigaddset(&stopSet, SIGHUP);
    return stopSet;
}

// The session's launcher for the installed bundle, or, outside a bundle, one
// that finds no agent.
std::unique_ptr<platform::LaunchControl> chooseLaunchControl()
{
    if (auto launch = AppProcessBackends::sessionLaunchControl())
        return launch;
    return std::make_unique<platform::DetachedLaunchControl>(std::filesystem::path(), platform::userRuntimeDirectory(),
                                                              std::make_shared<platform::LinuxFileManager>(),
                                                              std::make_shared<platform::LinuxProcessRunner>());
}

int run(int argc, char** argv, const sigset_t& stopSet)
{
    // Asking the session's service manager takes a child process: it runs
    // while the application comes up.
    auto launch = std::make_unique<PendingLaunchControl>(std::async(std::launch::async, chooseLaunchControl));

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tervalin"));
    QApplication::setQuitOnLastWindowClosed(VantrelApp::applicationShouldTerminateAfterLastWindowClosed());
    platform::useDesktopIconTheme();
    // Every check box of the application is a toggle in the design's style.
    QApplication::setStyle(new vantrel::design::VantrelToggleStyle);
    platform::QtScheduler scheduler;

    std::thread([&scheduler, stopSet] {
        int received = 0;
        sigwait(&stopSet, &received);
        scheduler.mainQueue()->async([] { QCoreApplication::quit(); });
    }).detach();

    AppProcessBackends processBackends(scheduler, std::move(launch));
    AppBackends backends = processBackends.backends();
    if (vantrel::core::AppGroupConfig::migrateLegacyContainerIfNeeded(*backends.fileManager))
        vantrel::core::VantrelDarwinNotification::postConfigDidChange(backends.notify);

    platform::CanberraSoundPlayer sounds(scheduler.makeSerialQueue("com.caldremon.tervalin.app.sounds"), {});
    platform::GioSystemSettings systemSettings({});
    backends.sounds = &sounds;
    backends.systemSettings = &systemSettings;

    platform::QtApplicationPresence presence;
    PresenceBridge presenceBridge(presence);
    platform::QtStatusBar statusBar;
    platform::QtAlertPresenter alerts;
    platform::UpdateNoticeWindow updateWindow;
    platform::PackageManagedUpdater updater([&updateWindow](const platform::UpdateNotice& notice) {
        updateWindow.show(notice);
    });
    QtShellScreens screens;
    DesktopIconsToggleView desktopIconsToggle;
    MenuBarHidingHintView menuBarHint;

    // The launcher, captures, task manager and on-screen display are not
    // part of this build: the coordinator logs each request for them.
    VantrelAppCoordinator coordinator(backends.notify, scheduler.mainQueue(), CoordinatorFeatures{});

    std::unique_ptr<VantrelApp> app;
    VantrelRuntime* runtime = nullptr;
    SettingsWindow settingsWindow([&runtime](std::string_view token, bool visible) {
        if (runtime)
            runtime->setDockWindow(token, visible);
    });
    const auto sharedRuntime = [&]() -> VantrelRuntime& {
        if (!runtime) {
            FeatureHooks hooks;
            hooks.disableDesktopIconHiding = [&app] { app->desktopIcons().setEnabled(false); };
            runtime = &VantrelRuntime::shared([&] {
                return std::make_unique<VantrelRuntime>(
                    backends, VantrelRuntime::Shell{presenceBridge, settingsWindow, &coordinator}, std::move(hooks));
            });
        }
        return *runtime;
    };
    QtTrayPopover trayPopover([&sharedRuntime]() -> VantrelSettingsModel& { return sharedRuntime().model(); });

    const QColor trayText = QApplication::palette().color(QPalette::WindowText);
    app = std::make_unique<VantrelApp>(VantrelApp::Services{
        scheduler, presence, statusBar, alerts, updater, systemSettings, backends.defaults,
        backends.notificationCenter, screens, trayPopover, desktopIconsToggle, menuBarHint, sharedRuntime,
        [] { QCoreApplication::quit(); }, ShellFeatures{},
        platform::StatusItemImage{.symbolName = {}, .file = {},
                                  .encoded = trayIconPng(applicationIcon(backends.bundle.root()), 64),
                                  .isTemplate = false},
        platform::StatusItemImage{.symbolName = {}, .file = {}, .encoded = dividerMarkPng(4, trayText),
                                  .isTemplate = true}});
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&app] { app->applicationWillTerminate(); });
    // The Screen Recording grant watch checks again each time the user comes
    // back to the application.
    QObject::connect(&application, &QGuiApplication::applicationStateChanged,
                     [&center = backends.notificationCenter](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             center.post(applicationDidBecomeActiveNotification);
                     });
    app->scheduleLaunch();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    const sigset_t stopSet = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSet, nullptr);
    int status = 0;
    try {
        status = run(argc, argv, stopSet);
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().fault(std::string("Tervalin could not start: ") + error.what());
        status = 1;
    }
    platform::LogRouter::flushStderr(std::chrono::seconds(1));
    return status;
}
