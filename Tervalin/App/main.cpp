// SPDX-License-Identifier: GPL-3.0-or-later
// Tervalin: the application. It lives in the tray, shows its settings
// window, and registers, starts and watches the two agents.

#include "Tervalin/App/AppProcessBackends.h"
#include "Tervalin/App/CommandLine.h"
#include "Tervalin/App/EarlierVersionFiles.h"
#include "Tervalin/App/FileManagerPins.h"
#include "Tervalin/App/RunningCopyHandOver.h"
#include "Tervalin/App/SessionAtStart.h"
#include "Tervalin/App/Shell/PendingLaunchControl.h"
#include "Tervalin/App/Shell/PresenceBridge.h"
#include "Tervalin/App/Shell/ShellCaptureFeatures.h"
#include "Tervalin/App/Shell/VantrelApp.h"
#include "Tervalin/App/StartHalt.h"
#include "Tervalin/App/UnfinishedWork.h"
#include "Tervalin/App/UpgradeRestart.h"
#include "Tervalin/App/VantrelAppCoordinator.h"
#include "Tervalin/App/VantrelRuntime.h"
#include "Tervalin/App/Views/CaptureAssembly.h"
#include "Tervalin/App/Views/DesktopIconsToggleView.h"
#include "Tervalin/App/Views/DesktopServiceChoice.h"
#include "Tervalin/App/Views/DisplayLossEnding.h"
#include "Tervalin/App/Views/EndToEndHooks.h"
#include "Tervalin/App/Views/MenuBarHidingHintView.h"
#include "Tervalin/App/Views/QtShellScreens.h"
#include "Tervalin/App/Views/QtTrayPopover.h"
#include "Tervalin/App/Views/SettingsPages.h"
#include "Tervalin/App/Views/SettingsWindow.h"
#include "Tervalin/App/Views/ShellArtwork.h"
#include "Tervalin/App/Views/TaskbarStripAssembly.h"
#include "Tervalin/Capture/Recording/UnfinishedRecordingsOffer.h"
#include "Tervalin/Capture/ScreenshotHistoryStore.h"
#include "Tervalin/Capture/ToastController.h"
#include "Tervalin/Capture/Views/QtScreenshotPanels.h"
#include "Tervalin/Capture/Views/ScreenshotHistoryWindow.h"
#include "Tervalin/Capture/Views/QtToastPanel.h"
#include "Tervalin/Capture/Views/ScreenshotEditors.h"
#include "Tervalin/Capture/Views/ScreenshotHistorySend.h"
#include "Tervalin/Clipboard/ClipboardHistoryController.h"
#include "Tervalin/Clipboard/ClipboardHistoryLastSave.h"
#include "Tervalin/Clipboard/ClipboardHistoryStore.h"
#include "Tervalin/Clipboard/PhoneSharing.h"
#include "Tervalin/Clipboard/Views/QtClipboardPanels.h"
#include "Tervalin/Editor/ScreenshotEditorRegistry.h"
#include "Tervalin/Editor/Views/EditorQt.h"
#include "Tervalin/Launcher/Views/QtLauncherWindow.h"
#include "Tervalin/Launcher/Views/ScreenshotEditorIcon.h"
#include "Tervalin/TaskManager/Views/TaskManagerAssembly.h"
#include "Tervalin/Taskbar/TaskbarEditorWindows.h"
#include "Tervalin/Taskbar/Tray/TrayOSDController.h"
#include "Tervalin/Taskbar/Tray/Views/QtTrayOSDPanel.h"
#include "Tervalin/Taskbar/Tray/Views/TrayMenuView.h"

#include "Platform/Audio/linux/PulseOutputAudio.h"
#include "Platform/Desktop/linux/FileManagerReveal.h"
#include "Platform/Desktop/linux/GlibcLocaleCalendar.h"
#include "Platform/Foundation/Ending/ProcessEnding.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Scheduler/MainQueueLane.h"
#include "Platform/Foundation/Scheduler/ThreadName.h"
#include "Platform/Foundation/ProgramFolder/ProgramFolder.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/PhoneShare/linux/KdeConnectPhoneShare.h"
#include "Platform/Secrets/linux/LibsecretStore.h"
#include "Platform/Sound/linux/CanberraSoundPlayer.h"
#include "Platform/SystemSettings/linux/GioSystemSettings.h"
#include "Platform/UI/IconTheme.h"
#include "Platform/UI/QtAlertPresenter.h"
#include "Platform/UI/QtApplicationPresence.h"
#include "Platform/UI/QtImageCoding.h"
#include "Platform/UI/QtKeyDownMonitors.h"
#include "Platform/UI/QtPasteboard.h"
#include "Platform/UI/QtScheduler.h"
#include "Platform/UI/QtStatusBar.h"
#include "Platform/UI/UpdateNoticeWindow.h"
#include "Platform/UI/WatchedApplication.h"
#include "Platform/Updater/linux/PackageManagedUpdater.h"
#include "Platform/WindowManagerKeys/WindowManagerKeys.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Runtime/BuildVersion.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelDesign/VantrelToggleStyle.h"
#include "VantrelIPC/VantrelCodeSigning.h"

#include <QApplication>
#include <QMessageBox>
#include <QPalette>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string_view>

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

// Ends the event loop whatever windows are open. Qt's quit() asks every
// window first, and the settings window, which only ever hides, would
// refuse; the pending save is written on the way out (aboutToQuit).
void quitApplication() { QCoreApplication::exit(0); }

// How long the model's queues may take to finish an item under way once the
// event loop has returned, and how long the whole end may take from then.
constexpr auto runningWorkLimit = std::chrono::seconds(2);
constexpr auto teardownLimit = std::chrono::seconds(10);
// How long a restart that failed once the old copy ended waits to hand its
// notice to the desktop before the process ends.
constexpr auto restartNoticeLimit = std::chrono::seconds(3);

// The name the program was started by ("tervalin" through its command).
std::string programName(int argc, char** argv)
{
    if (argc < 1 || argv[0] == nullptr || *argv[0] == '\0')
        return "tervalin";
    return std::filesystem::path(argv[0]).filename().string();
}

// A display identifier as the launcher names screens.
std::optional<platform::DisplayID> displayNumber(const std::optional<std::string>& displayID)
{
    platform::DisplayID number = 0;
    if (!displayID
        || std::from_chars(displayID->data(), displayID->data() + displayID->size(), number).ec != std::errc())
        return std::nullopt;
    return number;
}

// `continuation`: the restart the user chose after an upgrade, if any;
// `stopSignalCame`: whether a stop signal came, which cancels it, final
// once run() has returned.
int run(int argc, char** argv, const sigset_t& stopSet, const CommandLineRequest& request,
        const SessionAtStart& session, std::optional<UpgradeRestart>& continuation,
        std::shared_ptr<const std::atomic<bool>>& stopSignalCame)
{
    // One running copy per user and display: a later start hands over to
    // the copy that runs. From here on this process is that copy.
    const RunningCopyAddress runningCopyAddress =
        RunningCopyAddress::forDisplay(vantrel::ipc::AgentIPCEnvironment::current(), session.display);
    const std::unique_ptr<RunningCopy> runningCopy = RunningCopy::claim(runningCopyAddress);
    if (!runningCopy) {
        // While it waits for the copy that runs, a stop signal ends it as
        // it ends any command.
        pthread_sigmask(SIG_UNBLOCK, &stopSet, nullptr);
        return handOverToRunningCopy(runningCopyAddress, request.background);
    }

    // As started, before the toolkit takes its own options out.
    const std::vector<std::string> startedWith(argv, argv + argc);

    // Before anything opens them, the files an earlier version left move to
    // where they now live; the agents use an earlier folder until then, and
    // a write of theirs waits while the move runs.
    platform::LinuxFileManager files;
    const EarlierVersionFiles earlier =
        moveEarlierVersionFiles(files, vantrel::core::AppGroupConfig::moveLockFile());

    // Asking the session's service manager takes a child process: it runs
    // while the application comes up.
    auto launch = std::make_unique<PendingLaunchControl>(std::async(std::launch::async, [] {
        platform::nameCurrentThread("launch-choice");
        return chooseLaunchControl();
    }));

    // Once quitting has begun or the display is gone, no step of the start
    // runs, and later starts are told that this copy quits. Any thread.
    StartHalt startHalt;
    const auto haltStart = [&startHalt, &runningCopy](const std::string& what) {
        runningCopy->stopServing();
        if (startHalt.halt())
            vantrel::core::VantrelLogger::app().notice("Tervalin " + what
                                                       + " before its start finished: the rest of the start does not "
                                                         "run");
    };
    // Lives longer than the toolkit, which reports the display's loss.
#ifdef TERVALIN_TEST_HOOKS
    DisplayLossEnding displayLoss(lostDisplayEndLimit());
#else
    DisplayLossEnding displayLoss;
#endif
    // First of all: a step of the start would reach for the lost display
    // again, and later starts are told that this copy quits.
    displayLoss.add("the start", [haltStart] { haltStart("lost its display"); });
#ifdef TERVALIN_TEST_HOOKS
    displayLoss.add("the test's hold", holdLostDisplayEndWhileTheTestAsks);
#endif
    platform::WatchedApplication application(argc, argv, vantrel::core::VantrelLogger::app());
    // What the toolkit did not take as its own must be an option of ours.
    std::vector<std::string> leftByToolkit;
    for (const QString& word : QCoreApplication::arguments().mid(1))
        leftByToolkit.push_back(word.toStdString());
    if (const std::vector<std::string> unknown = unknownLeftovers(leftByToolkit); !unknown.empty()) {
        std::fputs(refusedCommandLineText(programName(argc, argv), unknownArgumentsRefusal(unknown)).c_str(), stderr);
        return unknownArgumentsStatus;
    }
    QApplication::setApplicationName(QStringLiteral("Tervalin"));
    // Docks, task switchers and the window manager match our windows to the
    // installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.caldremon.tervalin"));
    QApplication::setQuitOnLastWindowClosed(VantrelApp::applicationShouldTerminateAfterLastWindowClosed());
    platform::useDesktopIconTheme();
    // Every check box of the application is a toggle in the design's style.
    vantrel::design::installApplicationStyle();
#ifdef TERVALIN_TEST_HOOKS
    const EndHoldOnceTheSchedulerWent endHold;
#endif
    platform::QtScheduler scheduler;

    // Every way of ending (the stop signals of a logout or a service manager,
    // the tray's Quit) first lets a recording be stopped and saved.
    UnfinishedWork unfinishedWork(scheduler.mainQueue());
    const auto quit = [&unfinishedWork, haltStart] {
        haltStart("quits");
        unfinishedWork.finishThenQuit(quitApplication);
    };
    // The start halts as the signal comes: a step already queued behind the
    // one under way must not run before the quit does.
    platform::ProcessEnding ending(
        stopSet,
        [mainQueue = scheduler.mainQueue(), quit, haltStart] {
            haltStart("quits");
            mainQueue->async(quit);
        },
        vantrel::core::VantrelLogger::app());
    stopSignalCame = ending.stopSignalRecord();

    AppProcessBackends processBackends(scheduler, std::move(launch), earlier.places);
    AppBackends backends = processBackends.backends();
    // Only on X, as the window manager's keys below.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        backends.keyboardFreeze = AppProcessBackends::keyboardFreeze();
    if (earlier.configurationMoved)
        vantrel::core::VantrelDarwinNotification::postConfigDidChange(backends.notify);

    platform::CanberraSoundPlayer sounds(scheduler.makeSerialQueue("com.caldremon.tervalin.app.sounds"), {});
    platform::GioSystemSettings systemSettings({});
    backends.sounds = &sounds;
    backends.systemSettings = &systemSettings;
    const QString desktopLocation = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktopLocation.isEmpty())
        backends.desktopFolder = std::filesystem::path(desktopLocation.toStdString());
    ToastController toasts(scheduler.mainQueue(), [] { return std::make_unique<QtToastPanel>(); });
    const auto screenshotPanels = std::make_shared<QtScreenshotPanels>();

    platform::QtApplicationPresence presence(scheduler.makeSerialQueue("com.caldremon.tervalin.app.presence"));
    PresenceBridge presenceBridge(presence);
    platform::QtStatusBar statusBar;
    platform::QtAlertPresenter alerts;
    platform::UpdateNoticeWindow updateWindow;
    platform::PackageManagedUpdater updater([&updateWindow](const platform::UpdateNotice& notice) {
        updateWindow.show(notice);
    });
    QtShellScreens screens;
    MenuBarHidingHintView menuBarHint;

    CoordinatorFeatures features;
    // The screenshot editors' windows (opened through `screenshotEditors`
    // below); the strip's editor cell and the captures' focus bracket
    // follow them.
    const auto editorRegistry = std::make_shared<ScreenshotEditorRegistry>(&presence);
    // Region, full-screen and last-region captures on an X display.
    const std::shared_ptr<CaptureAssembly> captureAssembly = CaptureAssembly::make(
        {scheduler, [&toasts] {
             const bool shown = toasts.isShowing();
             toasts.hideForCapture();
             return shown;
         },
         &presence, editorRegistry});
    features.capture = captureAssembly;
    // The desktop's applications, which the launcher's catalogue reads on
    // its own thread until the coordinator that holds the launcher has gone:
    // made before the coordinator, they go after it.
    const std::unique_ptr<platform::ApplicationLookup> applications = chooseApplicationLookup(scheduler);
    // The launcher, made on first use once the runtime and its model exist.
    QtLauncherWindow* launcherWindow = nullptr;
    features.makeLauncher = [&](VantrelSettingsModel& model) -> std::unique_ptr<LauncherWindowControlling> {
        try {
            auto window = std::make_unique<QtLauncherWindow>(
                model, QtLauncherWindow::Parts{scheduler, backends.notificationCenter, *applications,
                                               [](std::optional<SettingsSection> section) {
                                                   VantrelRuntime::shared({}).showSettings(section);
                                               }});
            launcherWindow = window.get();
            return window;
        } catch (const std::exception& error) {
            vantrel::core::VantrelLogger::app().error(std::string("No launcher: ") + error.what());
            return nullptr;
        }
    };
    // The task manager, on an X display; its window holds the application's
    // dock token through the runtime, once there is one.
    std::function<void(std::string_view, bool)> taskManagerDock;
    const std::unique_ptr<TaskManagerAssembly> taskManager = TaskManagerAssembly::make(
        scheduler, backends.defaults, [&taskManagerDock](std::string_view token, bool visible) {
            if (taskManagerDock)
                taskManagerDock(token, visible);
        });
    if (taskManager)
        features.taskManager = [&taskManager]() -> TaskManagerControlling& { return taskManager->controller(); };
    features.makeTrayOSD = [&scheduler, &screens]() -> std::unique_ptr<TrayOSDControlling> {
        return std::make_unique<TrayOSDController>(scheduler, screens,
                                                   [] { return std::make_unique<QtTrayOSDPanel>(); });
    };
    VantrelAppCoordinator coordinator(backends.notify, scheduler.mainQueue(), std::move(features));

    // The desktop's services behind the tray flyout: the sound server's
    // default output, the locale's calendar, the settings program's panes.
    platform::PulseOutputAudio outputAudio({});
    const platform::GlibcLocaleCalendar localeCalendar({});
    const QImage trayIcon = applicationIcon();
    if (!trayIcon.isNull())
        QApplication::setWindowIcon(windowIcon(trayIcon));
    VantrelRuntime* runtime = nullptr;
    displayLoss.add("the configuration", [&runtime] {
        if (runtime)
            runtime->model().flushPendingSave();
    });
    taskManagerDock = [&runtime](std::string_view token, bool visible) {
        if (runtime)
            runtime->setDockWindow(token, visible);
    };
    DesktopIconsToggleView desktopIconsToggle([&runtime] {
        return runtime ? runtime->model().config.get() : vantrel::core::VantrelConfig::defaults();
    });
    const std::shared_ptr<const platform::WindowServerList> windowServer = chooseWindowServer();
    // Only on X: under another display server the X display (if any) is
    // not the one whose window manager takes the user's keys.
    const std::unique_ptr<platform::WindowManagerKeys> windowManagerKeys =
        QGuiApplication::platformName() == QLatin1String("xcb")
            ? AppProcessBackends::windowManagerKeys(backends.fileManager)
            : nullptr;
    platform::QtPasteboard pasteboard;
    TaskbarEditorWindows taskbarEditors(editorRegistry);
    if (captureAssembly)
        captureAssembly->setPasteboard(pasteboard);
    platform::FileManagerReveal fileReveal(scheduler.makeSerialQueue("com.caldremon.tervalin.app.file-reveal"), {},
                                           platform::FileManagerReveal::gioDefaultHandler());
    // The "Capture & Record" window's recordings, saved and revealed like
    // the other captures' files.
    if (captureAssembly) {
        captureAssembly->setRecording({toasts, *backends.fileManager, backends.defaults, fileReveal});
        unfinishedWork.add([captureAssembly](std::function<void()> finished, std::function<void()> moved) {
            captureAssembly->finishRecordingsForQuit(std::move(finished), std::move(moved));
        });
        displayLoss.add("the recording", [captureAssembly] {
            captureAssembly->endRecordingsForLostDisplay(platform::seconds(2));
        });
    }
    TaskbarStripActions stripActions;
    stripActions.toggleLauncher = [&runtime, &coordinator](const std::optional<std::string>& displayID) {
        coordinator.toggleLauncherFromTaskbar(runtime->model(), displayNumber(displayID));
    };
    stripActions.showSettings = [&runtime](std::optional<SettingsSection> section) {
        runtime->showSettings(section);
    };
    stripActions.startRuntime = [&runtime] { runtime->start(); };
    stripActions.quit = quit;
    // On a desktop without a tray, the start button's right click offers
    // the tray item's menu; the application that knows is made below.
    std::function<std::optional<platform::Menu>()> menuWithoutTray;
    stripActions.startMenu = [&menuWithoutTray]() -> std::optional<platform::Menu> {
        return menuWithoutTray ? menuWithoutTray() : std::nullopt;
    };
    // The tray and the menus offer the task manager only once one is part
    // of the build.
    ShellFeatures shellFeatures;
    shellFeatures.toggleLauncher = [&runtime, &coordinator] { coordinator.toggleLauncher(runtime->model()); };
    // The screenshot menu's captures go through the coordinator, as the
    // input agent's capture keys do.
    if (captureAssembly)
        offerCapturesThroughTheCoordinator(shellFeatures, coordinator, runtime);
    if (coordinator.offersTaskManager()) {
        stripActions.showTaskManager = [&coordinator] { coordinator.showTaskManager(); };
        shellFeatures.showTaskManager = [&coordinator] { coordinator.showTaskManager(); };
    }
    TaskbarStripAssembly taskbarStrip(TaskbarStripAssembly::Parts{
        scheduler, backends.notificationCenter, backends.fileManager, *applications, pasteboard, fileReveal,
        windowServer,
        trayIcon, taskManagerIconImage(), std::move(stripActions),
        taskManager ? &taskManager->controller() : nullptr,
        [&](VantrelSettingsModel& model, TrayFlyoutActions actions) -> QWidget* {
            return new TrayMenuView(
                TrayEnvironment{model, scheduler, outputAudio, localeCalendar, backends.settingsPanes, trayIcon},
                std::move(actions), TaskbarStripController::trayWidth);
        },
        &taskbarEditors, screenshotEditorIcon(64)});

    std::unique_ptr<VantrelApp> app;
    ClipboardHistoryController* clipboardController = nullptr;
    SettingsWindow settingsWindow([&runtime](std::string_view token, bool visible) {
        if (runtime)
            runtime->setDockWindow(token, visible);
    });
    const auto sharedRuntime = [&]() -> VantrelRuntime& {
        if (!runtime) {
            FeatureHooks hooks;
            hooks.disableDesktopIconHiding = [&app] { app->desktopIcons().setEnabled(false); };
            hooks.presentToast = [&toasts](const std::string& message, const std::string& symbol,
                                           platform::Duration duration) { toasts.present(message, symbol, duration); };
            hooks.screenshotPanels = screenshotPanels;
            hooks.dismissLauncher = [&launcherWindow] {
                if (launcherWindow)
                    launcherWindow->dismiss(false);
            };
            hooks.reloadLauncherApps = [&launcherWindow] {
                if (launcherWindow)
                    launcherWindow->refreshLauncherApps();
            };
            // The taskbar's model comes with the strip, after the settings
            // model.
            hooks.refreshWindows = [&taskbarStrip] {
                if (TaskbarModel* taskbar = taskbarStrip.taskbar())
                    taskbar->windowList().refreshWindows();
            };
            hooks.hideClipboardPanel = [&clipboardController] {
                if (clipboardController)
                    clipboardController->hidePanel();
            };
            hooks.hideTaskbarPreview = [&taskbarStrip] {
                if (TaskbarModel* taskbar = taskbarStrip.taskbar())
                    taskbar->previews().hideTaskbarPreview();
            };
            runtime = &VantrelRuntime::shared([&] {
                return std::make_unique<VantrelRuntime>(
                    backends, VantrelRuntime::Shell{presenceBridge, settingsWindow, &coordinator, &startHalt},
                    std::move(hooks));
            });
        }
        return *runtime;
    };
    QtTrayPopover trayPopover([&]() {
        return TrayEnvironment{sharedRuntime().model(), scheduler, outputAudio, localeCalendar, backends.settingsPanes,
                               trayIcon};
    });
    platform::QtKeyDownMonitors keyMonitors;
    // The clipboard history watches the clipboard while its switch is on,
    // its file sealed under a key in the Secret Service.
    const platform::QtImageCoding imageCoding;
    // The history and its keeper put their main-thread work on a lane of the
    // main queue, which a lost display's ending runs alone.
    platform::MainQueueLane clipboardLane(scheduler);
    platform::LibsecretStore secrets(clipboardLane, {});
    ClipboardHistoryStore clipboardStore(
        ClipboardHistoryStore::Backends{clipboardLane, pasteboard, imageCoding, *backends.fileManager,
                                        backends.defaults, secrets, earlier.places.clipboardHistoryFolder});
    // The panel at the pointer when the input agent reports the hot key,
    // and the files handed to a phone through KDE Connect.
    const std::unique_ptr<platform::DisplayList> displayList = chooseDisplayList();
    platform::KdeConnectPhoneShare phoneShare(scheduler);
    PhoneShareFiles phoneShareFiles(scheduler, platform::userRuntimeDirectory() / "share");
    PhoneSharing phoneSharing(phoneShare, phoneShareFiles);
    QtClipboardPanels clipboardPanels(ClipboardHistoryView::Environment{clipboardStore, scheduler, &phoneSharing},
                                      displayList.get());
    ClipboardHistoryController clipboardHistory(ClipboardHistoryController::Backends{
        scheduler, backends.defaults, backends.notify, backends.notificationCenter, clipboardStore, clipboardPanels,
        [&sharedRuntime] { return sharedRuntime().model().isWindowsModeActive(); },
        [&sharedRuntime] { sharedRuntime().model().inputAgentClient().connect()->synthesizePaste([](bool) {}); }});
    clipboardHistory.onSettingsChanged = [&sharedRuntime](bool enabled, const HotKeyCombo& hotKey) {
        sharedRuntime().model().applyClipboardSettings(enabled, hotKey);
    };
    clipboardController = &clipboardHistory;
    // A copy, pin or removal of the last second is saved before the end.
    unfinishedWork.add([&clipboardStore](std::function<void()> finished, std::function<void()>) {
        clipboardStore.saveNow(std::move(finished));
    });
    displayLoss.add("the clipboard history", [&clipboardStore, &clipboardLane] {
        if (!saveClipboardHistoryBeforeTheEnd(clipboardStore, clipboardLane, platform::seconds(2)))
            vantrel::core::VantrelLogger::app().error("The clipboard history was not written before the end");
    });
    // What the history must tell the user is the application's error text.
    const platform::Subscription clipboardNotice =
        clipboardStore.notice.subscribe([&sharedRuntime](const std::optional<std::string>& text) {
            if (text)
                sharedRuntime().model().lastError.set(*text);
        });
    // The kill switch's hook may outlive the controller at exit.
    const std::unique_ptr<ClipboardHistoryController*, void (*)(ClipboardHistoryController**)> forgetController(
        &clipboardController, [](ClipboardHistoryController** controller) { *controller = nullptr; });
    // The screenshot history: one store for the history window, the
    // editor's picker and the screenshot settings, its thumbnails decoded
    // off the main thread.
    ScreenshotHistoryStore screenshotHistory(
        ScreenshotHistoryStore::Services{*backends.fileManager, backends.defaults, imageCoding, scheduler},
        earlier.places.screenshotHistoryFolder,
        {scheduler.mainQueue(), scheduler.makeSerialQueue("com.caldremon.tervalin.app.history-thumbnails")});
    ScreenshotHistoryController screenshotHistoryWindow(
        screenshotHistory, sendHistoryEntryToPhone(screenshotHistory, phoneShare, [&toasts](const std::string& text) {
            toasts.present(text, "exclamationmark.triangle", platform::seconds(1.8));
        }));
    shellFeatures.showScreenshotHistory = [&] {
        screenshotHistoryWindow.setOnRestore([&](const ScreenshotHistoryEntry& entry) {
            coordinator.restoreHistoryEntry(entry, sharedRuntime().model());
        });
        screenshotHistoryWindow.show();
    };
    shellFeatures.screenshotHistoryCount = [&screenshotHistory] {
        return static_cast<int>(screenshotHistory.entries.get().size());
    };
    // The screenshot editors the captures open: pasting from the clipboard,
    // inserting from the screenshot history, and from the clipboard
    // history's image picker while that history is on.
    ScreenshotEditors screenshotEditors(ScreenshotEditors::Parts{
        scheduler, &presence, pasteboard, imageCoding, screenshotHistory,
        [&clipboardHistory] { return clipboardHistory.isEnabled(); },
        [&clipboardHistory, &imageCoding](ImagePickCompletion done) {
            clipboardHistory.showImagePicker([&imageCoding, done](std::optional<ClipboardImage> image) {
                platform::SharedImage pixels = image ? imageCoding.decode(*image->encoded) : nullptr;
                done(pixels ? std::optional<EditorImage>(EditorImage(std::move(pixels))) : std::nullopt);
            });
        },
        editorRegistry});
    if (captureAssembly) {
        captureAssembly->setHistory(&screenshotHistory);
        captureAssembly->setEditors(screenshotEditors);
    }
    if (captureAssembly)
        captureAssembly->setToast([&toasts](const std::string& text) {
            toasts.present(text, "exclamationmark.triangle", platform::seconds(1.8));
        });
    // The settings window's pages, made as the window first shows each.
    SettingsPages settingsPages(settingsWindow,
                                SettingsPages::Parts{scheduler, backends, keyMonitors, *applications, clipboardHistory,
                                                     screenshotHistory, taskbarStrip, coordinator, app,
                                                     launcherWindow});

    const QColor trayText = QApplication::palette().color(QPalette::WindowText);
    app = std::make_unique<VantrelApp>(VantrelApp::Services{
        scheduler, presence, statusBar, alerts, updater, systemSettings, backends.defaults,
        processBackends.desktopOriginals(), backends.notificationCenter, screens, trayPopover, desktopIconsToggle,
        menuBarHint, sharedRuntime,
        quit, std::move(shellFeatures),
        platform::StatusItemImage{.symbolName = {}, .file = {},
                                  .encoded = trayIconPng(trayIcon, 64),
                                  .isTemplate = false},
        platform::StatusItemImage{.symbolName = {}, .file = {}, .encoded = dividerMarkPng(4, trayText),
                                  .isTemplate = true},
        [&taskbarStrip](VantrelSettingsModel& model, DockAutohideController& dock) {
#ifdef TERVALIN_TEST_HOOKS
            holdStartWhileTheTestAsks();
#endif
            return taskbarStrip.make(model, dock);
        },
        windowManagerKeys.get(), request.background, backends.programFolder.path(),
        std::filesystem::path(platform::ProgramFolder::ownExecutableLink),
        [&continuation, &backends, &startedWith, quit] {
            continuation =
                upgradeRestartAs(*backends.programFolder.path() / platform::ProgramFolder::application, startedWith);
            quit();
        },
        &startHalt});
    menuWithoutTray = [&app] { return app->statusItems().startButtonMenu(); };
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&app] { app->applicationWillTerminate(); });
    // The Screen Recording grant watch checks again each time the user comes
    // back to the application.
    QObject::connect(&application, &QGuiApplication::applicationStateChanged,
                     [&center = backends.notificationCenter](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             center.post(applicationDidBecomeActiveNotification);
                     });
    // What follows the launch sequence on the main queue, each a piece of
    // work of its own that, as the steps, does not run once the start is
    // halted: the file manager's pins by its desktop entry, once the model
    // exists; the clipboard history; and a later start's request to show the
    // settings window, which waits until then.
    platform::Subscription laterStarts;
    std::optional<FileManagerPins> fileManagerPins;
    // (Each is a closure of its own type, which names it in the main
    // thread's watch.)
    app->scheduleLaunch([&] {
        scheduler.mainQueue()->async([&] {
            if (!startHalt.isHalted())
                fileManagerPins.emplace(sharedRuntime().model(), *applications, scheduler.mainQueue());
        });
#ifdef TERVALIN_TEST_HOOKS
        openEditorNamedByEnvironment(scheduler, screenshotEditors);
#endif
        scheduler.mainQueue()->async([&clipboardHistory, &phoneShareFiles, &startHalt] {
            if (startHalt.isHalted())
                return;
            clipboardHistory.start();
            phoneShareFiles.sweepLeftovers();
        });
        laterStarts =
            runningCopy->serveShowSettings(scheduler.mainQueue(), [&app] { app->applicationShouldHandleReopen(); });
    });
    if (taskManager)
        taskManager->registerHotKey();
    // Recordings an earlier run could not save, looked after once and
    // offered to the user.
    const auto leftovers = scheduler.makeSerialQueue("com.caldremon.tervalin.app.recording-leftovers");
    offerUnfinishedRecordings(backends.fileManager, scheduler, *leftovers, toasts, fileReveal);
    const int status = QApplication::exec();
    // The end, in order: what a lost display would still save goes with the
    // parts below; the model, which lives on, stops its own work before the
    // services it uses go; then everything made here goes, newest first.
    // A restart that an end cut short cannot happen, and the user is told,
    // unless a stop signal came meanwhile, which cancels it anyway.
    const bool restarting = continuation.has_value() && !stopSignalCame->load();
    std::function<void()> restartCutShort;
    if (restarting)
        restartCutShort = [signalled = stopSignalCame] {
            if (!signalled->load())
                tellRestartFailed("the end took too long", restartNoticeLimit);
        };
    ending.beginTeardown(teardownLimit, std::move(restartCutShort));
    displayLoss.clear();
    if (runtime != nullptr && !runtime->model().stopWork(runningWorkLimit)) {
        vantrel::core::VantrelLogger::app().error("Tervalin ends while the model's work still runs");
        if (restarting && !stopSignalCame->load())
            tellRestartFailed("the model's work did not stop", restartNoticeLimit);
        platform::ProcessEnding::endNow(status);
    }
    return status;
}

// Once everything of this copy is gone, its place on the display too, the
// new program takes it, unless the restart was cancelled or cannot happen;
// one that cannot is told to the user. Returns only when it did not happen,
// with the status to end with.
int restartIfStillWanted(const UpgradeRestart& restart, int status, bool stopSignalCame, const sigset_t& stopSet)
{
    const platform::Logger& log = vantrel::core::VantrelLogger::app();
    const RestartVerdict verdict = restartVerdict(status, stopSignalCame, programStartProblem(restart.program));
    switch (verdict.outcome) {
    case RestartVerdict::Outcome::cancelled:
        log.notice("Tervalin does not restart: " + verdict.reason);
        return status;
    case RestartVerdict::Outcome::impossible:
        tellRestartFailed(verdict.reason, restartNoticeLimit);
        return status == 0 ? 1 : status;
    case RestartVerdict::Outcome::restart:
        break;
    }
    log.notice("Restarting as " + restart.program.string());
    const auto refused = platform::ProcessEnding::continueAs(stopSet, restart.program, restart.arguments);
    if (refused.stopSignal != 0) {
        // A logout that came while this copy took itself apart.
        log.notice(std::string("Tervalin does not restart: SIG") + sigabbrev_np(refused.stopSignal)
                   + " came while it ended");
        return status;
    }
    tellRestartFailed(restart.program.string() + " could not be started: " + std::strerror(refused.error),
                      restartNoticeLimit);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The command line and the session are answered without a display.
    const CommandLineRequest request =
        readCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    switch (request.action) {
    case CommandLineRequest::Action::showHelp:
        std::fputs(commandLineHelpText(programName(argc, argv)).c_str(), stdout);
        return 0;
    case CommandLineRequest::Action::showVersion:
        std::fputs(commandLineVersionText(vantrel::core::BuildVersion::current().shortVersion).c_str(), stdout);
        return 0;
    case CommandLineRequest::Action::refuse:
        std::fputs(refusedCommandLineText(programName(argc, argv), request.refusal).c_str(), stderr);
        return unknownArgumentsStatus;
    case CommandLineRequest::Action::run:
        break;
    }
    const SessionAtStart session = SessionAtStart::current(request);
    if (const auto problem = sessionProblem(session, x11DisplayAnswers)) {
        std::fputs((*problem + "\n").c_str(), stderr);
        return 1;
    }
    const sigset_t stopSet = stopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSet, nullptr);
    int status = 0;
    std::optional<UpgradeRestart> continuation;
    std::shared_ptr<const std::atomic<bool>> stopSignalCame;
    try {
        status = run(argc, argv, stopSet, request, session, continuation, stopSignalCame);
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().fault(std::string("Tervalin could not start: ") + error.what());
        status = 1;
    }
    if (continuation)
        status = restartIfStillWanted(*continuation, status, stopSignalCame && stopSignalCame->load(), stopSet);
    // Threads that nothing joins (the log's writer, a launcher's waiter) may
    // still run: no static destructor may run under them.
    platform::ProcessEnding::endNow(status);
}
