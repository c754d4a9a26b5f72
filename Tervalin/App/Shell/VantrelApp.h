// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/InProcessNotifications.h"
#include "Tervalin/App/Lifetime.h"
#include "Tervalin/App/ProgramUpgradeWatch.h"
#include "Tervalin/App/StartHalt.h"
#include "Tervalin/App/Shell/DesktopIconsController.h"
#include "Tervalin/App/Shell/DockAutohideController.h"
#include "Tervalin/App/Shell/MenuBarHidingController.h"
#include "Tervalin/App/Shell/ShellFeatures.h"
#include "Tervalin/App/Shell/ShellHosts.h"
#include "Tervalin/App/Shell/StatusItemsController.h"
#include "Tervalin/App/Shell/UpdateController.h"
#include "Tervalin/App/Shell/WindowManagerKeysController.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Observation/NotificationCenter.h"
#include "Platform/Foundation/ProgramFolder/ProgramFolder.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/SystemSettings/SystemSettings.h"
#include "Platform/UI/AlertPresenter.h"
#include "Platform/UI/ApplicationPresence.h"
#include "Platform/UI/StatusBar.h"
#include "Platform/Updater/Updater.h"
#include "Platform/WindowManagerKeys/WindowManagerKeys.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tervalin::app {

class VantrelRuntime;
class VantrelSettingsModel;

// The application's delegate: the launch sequence that makes and starts the
// long-lived pieces in a fixed order, once per process; reopening; and what
// happens as the application ends. Main thread only.
//
// The sequence runs in steps, each a piece of the main thread's work of its
// own, so that the toolkit's events run between them: each tray item and the
// settings window (a window made costs the thread most) come in a step of
// their own. A step that fails leaves its part out and the others still
// run: the failure is logged and, once the steps have run, left in the
// model's error text, and the runtime starts all the same. The shell's step
// makes several parts that do not need one another, and each of those fails
// alone in the same way.
class VantrelApp {
public:
    struct Services {
        platform::Scheduler& scheduler;
        platform::ApplicationPresence& presence;
        platform::StatusBar& statusBar;
        platform::AlertPresenter& alerts;
        platform::Updater& updater;
        platform::SystemSettings& systemSettings;
        platform::Defaults& defaults;
        // The desktop's own values that the dock switch and the window
        // manager's shortcuts set aside, to be put back: state, kept apart
        // from the preferences.
        platform::Defaults& desktopOriginals;
        platform::NotificationCenter& notificationCenter;
        const ShellScreens& screens;
        TrayPopover& trayPopover;
        DesktopIconsTogglePanel& desktopIconsToggle;
        MenuBarHidingHint& menuBarHint;
        // The runtime; the first call makes it, with the settings model and
        // the loaded configuration.
        std::function<VantrelRuntime&()> runtime;
        // Ends the application; it calls applicationWillTerminate() on its
        // way out.
        std::function<void()> terminate;
        ShellFeatures features;
        platform::StatusItemImage trayIcon;
        platform::StatusItemImage dividerImage;
        // Makes the taskbar strip's controller for the model and the dock
        // switch; none: the application has no strip.
        std::function<std::unique_ptr<TaskbarStripHost>(VantrelSettingsModel&, DockAutohideController&)>
            makeTaskbarStrip{};
        // The window manager's key bindings, which it leaves to the switcher
        // and the snap keys while Windows mode is active; none: left alone.
        platform::WindowManagerKeys* windowManagerKeys = nullptr;
        // Started with the session (--background): the launch opens no
        // window while there is a tray to reach the application through.
        bool startsInBackground = false;
        // The program folder the launch watches for an upgrade, and the file
        // this process runs (see ProgramUpgradeWatch); no folder: no watch.
        std::optional<std::filesystem::path> programFolder{};
        std::filesystem::path runningProgram{platform::ProgramFolder::ownExecutableLink};
        // Ends the application and starts the program an upgrade put in its
        // place, when the user takes the offer to restart and that program
        // can be started; otherwise a notice says why and this copy goes on.
        std::function<void()> restartIntoNewVersion{};
        // Halted once quitting has begun or the display is gone: the steps
        // not run yet never run, nor does what follows the launch or what
        // the launch put off (the window a start in the background opens
        // without a tray). None: the launch always goes on.
        StartHalt* startHalt = nullptr;
    };

    // How long a launch in the background waits for a tray that is not
    // there yet (the desktop's panel may come up just after us at login)
    // before it opens the settings window, the menu's place without a tray.
    static constexpr platform::Duration trayWaitInBackground = platform::seconds(10.0);

    explicit VantrelApp(Services services);
    ~VantrelApp();
    VantrelApp(const VantrelApp&) = delete;
    VantrelApp& operator=(const VantrelApp&) = delete;

    // Queues the launch sequence on the main queue, so that it runs once the
    // event loop runs, a step at a time, each step queued by the one before
    // it; `launched` is queued once the last step has run. Once the start is
    // halted, neither a step nor `launched` runs any more.
    void scheduleLaunch(std::function<void()> launched = {});
    // The application object's own notice that launching finished: the
    // steps not run yet run now. Each step runs once, whichever of the two
    // comes first.
    void applicationDidFinishLaunching() { finishLaunching(); }
    void finishLaunching();
    bool didCompleteLaunch() const { return launchStepsRun_ == launchSteps.size(); }

    // The application was started again while it runs: the settings window.
    bool applicationShouldHandleReopen();
    // Closing its last window never ends the application.
    static bool applicationShouldTerminateAfterLastWindowClosed() { return false; }
    // Tells the model to write what is pending, then takes the strips down
    // and gives the dock and the window manager's shortcuts back when the
    // application took them.
    void applicationWillTerminate();

    StatusItemsController& statusItems() { return *statusItems_; }
    DesktopIconsController& desktopIcons() { return *desktopIcons_; }
    MenuBarHidingController& menuBarHiding() { return *menuBarHiding_; }
    // The dock switch, made by the launch sequence.
    DockAutohideController* dock() { return dock_.get(); }
    UpdateController* updates() { return updates_.get(); }
    // The window manager's shortcuts, made by the launch sequence when the
    // application has the window manager's key bindings.
    WindowManagerKeysController* windowManagerKeys() { return windowManagerKeys_.get(); }
    TaskbarStripHost* taskbarStrip() { return taskbarStrip_.get(); }

private:
    // The launch sequence's steps, in their order.
    void installMenus();
    void installTrayItem();
    // Makes the runtime, with the settings model and the loaded
    // configuration, which exist from here on.
    void installTrayClock();
    void installScreenshotItem();
    void startShell();
    // The shell's parts, in their order.
    void moveOriginals();
    void makeDockSwitch();
    void startTaskbarStrip();
    void makeWindowManagerKeys();
    void closeTrayPopoverWhenAsked();
    void mirrorClipboardHistory();
    void setUpDesktopIcons();
    void startUpdater();
    // The settings window (behind the tray's popover when a click during the
    // launch opened it), or in the background only the runtime's start.
    void presentAtLaunch();
    static const std::array<void (VantrelApp::*)(), 6> launchSteps;
    // What each step makes, as the log names it.
    static const std::array<std::string_view, 6> launchStepNames;
    // The shell's parts, each with what it makes as the log names it.
    static const std::array<std::pair<std::string_view, void (VantrelApp::*)()>, 9> shellParts;
    // Runs the step at `step` unless it ran already, then queues the next
    // one: a step of its own type for each, so that the main thread's watch
    // names the step that holds it.
    template <std::size_t step>
    void queueLaunchStep();
    // Runs the next step; the last one queues `launched_`.
    void runNextLaunchStep();
    // Runs `make`; should it throw, the failure is logged and kept for the
    // report, and the start goes on without what `what` names.
    void makeAlone(std::string_view what, void (VantrelApp::*make)());
    bool launchHalted() const { return s_.startHalt != nullptr && s_.startHalt->isHalted(); }
    // After the last step: what failed, where the user reads it, and the
    // runtime's start that a failed last step may not have arranged.
    void reportLaunchFailures();
    // The agents an upgrade replaced start again from their new programs;
    // a replaced application offers to restart.
    void watchForUpgrades();
    // The user took the offer: the restart, once the new program is found
    // to be one that can be started (looked at off the main thread).
    void restartIfTheNewProgramCanStart();

    Services s_;
    std::size_t launchStepsRun_ = 0;
    std::function<void()> launched_;
    // "<what the step or part makes> (<why it failed>)", for each one that
    // failed.
    std::vector<std::string> launchFailures_;
    std::unique_ptr<StatusItemsController> statusItems_;
    std::unique_ptr<DesktopIconsController> desktopIcons_;
    std::unique_ptr<MenuBarHidingController> menuBarHiding_;
    std::unique_ptr<DockAutohideController> dock_;
    std::unique_ptr<TaskbarStripHost> taskbarStrip_;
    std::unique_ptr<UpdateController> updates_;
    std::unique_ptr<WindowManagerKeysController> windowManagerKeys_;
    std::unique_ptr<ProgramUpgradeWatch> upgradeWatch_;
    // Where the program folder is looked at.
    std::shared_ptr<platform::Queue> programFiles_;
    std::vector<platform::Subscription> windowManagerKeyObservers_;
    platform::Subscription pauseStateObserver_;
    platform::Subscription taskbarBlankClickObserver_;
    platform::Subscription dividerObserver_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
