// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/VantrelApp.h"

#include "Tervalin/App/AppBackends.h"
#include "Tervalin/App/Shell/DesktopOriginals.h"
#include "Tervalin/App/Shell/ShellTexts.h"
#include "Tervalin/App/Shell/WindowManagerKeysFollowing.h"
#include "Tervalin/App/UpgradeRestart.h"
#include "Tervalin/App/VantrelRuntime.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

namespace tervalin::app {

VantrelApp::VantrelApp(Services services) : s_(std::move(services))
{
    statusItems_ = std::make_unique<StatusItemsController>(StatusItemsController::Dependencies{
        s_.scheduler, s_.statusBar, s_.defaults, s_.presence, s_.alerts, s_.screens, s_.trayPopover, s_.runtime,
        [this] {
            if (updates_)
                updates_->checkForUpdates();
        },
        s_.terminate, s_.features, s_.trayIcon});
    desktopIcons_ = std::make_unique<DesktopIconsController>(s_.systemSettings, s_.defaults, s_.desktopOriginals,
                                                             s_.scheduler, s_.desktopIconsToggle);
    menuBarHiding_ = std::make_unique<MenuBarHidingController>(s_.statusBar, s_.defaults, s_.scheduler, s_.screens,
                                                               s_.menuBarHint, s_.dividerImage);
}

VantrelApp::~VantrelApp() = default;

const std::array<void (VantrelApp::*)(), 6> VantrelApp::launchSteps{
    &VantrelApp::installMenus,          &VantrelApp::installTrayItem, &VantrelApp::installTrayClock,
    &VantrelApp::installScreenshotItem, &VantrelApp::startShell,      &VantrelApp::presentAtLaunch,
};

const std::array<std::string_view, 6> VantrelApp::launchStepNames{
    "the main menu", "the tray item", "the tray clock", "the screenshot item", "the shell", "the settings window",
};

const std::array<std::pair<std::string_view, void (VantrelApp::*)()>, 9> VantrelApp::shellParts{{
    {"the move of the desktop's own values", &VantrelApp::moveOriginals},
    {"the dock switch", &VantrelApp::makeDockSwitch},
    {"the taskbar strip", &VantrelApp::startTaskbarStrip},
    {"the window manager's keys", &VantrelApp::makeWindowManagerKeys},
    {"the tray popover's closing", &VantrelApp::closeTrayPopoverWhenAsked},
    {"the clipboard history's settings", &VantrelApp::mirrorClipboardHistory},
    {"the desktop icons", &VantrelApp::setUpDesktopIcons},
    {"the updater", &VantrelApp::startUpdater},
    {"the upgrade watch", &VantrelApp::watchForUpgrades},
}};

template <std::size_t step>
void VantrelApp::queueLaunchStep()
{
    s_.scheduler.mainQueue()->async(lifetime_.guard([this] {
        if (launchStepsRun_ != step || launchHalted())
            return;
        runNextLaunchStep();
        if constexpr (step + 1 < std::tuple_size_v<decltype(launchSteps)>)
            queueLaunchStep<step + 1>();
    }));
}

void VantrelApp::scheduleLaunch(std::function<void()> launched)
{
    launched_ = std::move(launched);
    queueLaunchStep<0>();
}

void VantrelApp::finishLaunching()
{
    while (!didCompleteLaunch() && !launchHalted())
        runNextLaunchStep();
}

void VantrelApp::runNextLaunchStep()
{
    // Counted first: a step that reaches for the launch again finds itself
    // done.
    const std::size_t index = launchStepsRun_++;
    // What a step throws would otherwise end it in the main queue's log,
    // and the steps after it, which only it queues, would never run.
    makeAlone(launchStepNames.at(index), launchSteps.at(index));
    if (!didCompleteLaunch())
        return;
    if (s_.startHalt != nullptr)
        s_.startHalt->finish();
    reportLaunchFailures();
    if (launched_)
        s_.scheduler.mainQueue()->async(lifetime_.guard([this, launched = std::exchange(launched_, {})] {
            if (!launchHalted())
                launched();
        }));
}

void VantrelApp::makeAlone(std::string_view what, void (VantrelApp::*make)())
{
    std::optional<std::string> failure;
    try {
        (this->*make)();
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "an unknown failure";
    }
    if (!failure)
        return;
    const std::string made(what);
    vantrel::core::VantrelLogger::app().error("Tervalin's start could not make " + made + ": " + *failure
                                              + "; the start goes on");
    launchFailures_.push_back(made + " (" + *failure + ")");
}

void VantrelApp::reportLaunchFailures()
{
    if (launchFailures_.empty())
        return;
    std::string text = "Part of Tervalin did not start: ";
    for (std::size_t index = 0; index < launchFailures_.size(); ++index)
        text += (index == 0 ? "" : ", ") + launchFailures_[index];
    text += ".";
    try {
        VantrelRuntime& runtime = s_.runtime();
        runtime.model().lastError.set(text);
        runtime.scheduleStart();
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error(std::string("Tervalin's start failures cannot be shown: ")
                                                  + error.what());
    }
}

void VantrelApp::installMenus()
{
    statusItems_->buildMainMenu();
    // Whether the items sit behind the divider is settled before they are
    // made: an item that docks and leaves the tray again moves the others.
    dividerObserver_ = menuBarHiding_->length().subscribe(
        [this](double) { statusItems_->setItemsTuckedAway(menuBarHiding_->tucksItemsAway()); });
    if (s_.defaults.boolValue(MenuBarHidingController::enabledKey).value_or(false))
        menuBarHiding_->install();
    else
        menuBarHiding_->remove();
}

void VantrelApp::installTrayItem() { statusItems_->installTrayStatusItem(); }

void VantrelApp::installTrayClock() { statusItems_->installTrayClockItem(); }

void VantrelApp::installScreenshotItem() { statusItems_->installScreenshotStatusItem(); }

void VantrelApp::startShell()
{
    // Each part alone, as the steps: a part after one that failed may be
    // the one that gives back what an earlier run set aside.
    for (const auto& [what, make] : shellParts)
        makeAlone(what, make);
}

void VantrelApp::moveOriginals() { moveDesktopOriginals(s_.defaults, s_.desktopOriginals); }

void VantrelApp::makeDockSwitch()
{
    // The switch the taskbar strip uses to hide the dock; making it gives
    // the dock back to the user when an earlier run ended with it hidden.
    dock_ = std::make_unique<DockAutohideController>(
        s_.systemSettings, s_.desktopOriginals, s_.scheduler,
        lifetime_.guard([this](std::string text) { s_.runtime().model().lastError.set(std::move(text)); }));
}

void VantrelApp::startTaskbarStrip()
{
    if (!s_.makeTaskbarStrip)
        return;
    if (!dock_)
        throw std::runtime_error("there is no dock switch for it to drive");
    taskbarStrip_ = s_.makeTaskbarStrip(s_.runtime().model(), *dock_);
    taskbarStrip_->start();
}

void VantrelApp::makeWindowManagerKeys()
{
    // The window manager's shortcuts of the chords the switcher and the snap
    // keys take; making the switch gives back what an earlier run set aside.
    if (s_.windowManagerKeys == nullptr)
        return;
    windowManagerKeys_ = std::make_unique<WindowManagerKeysController>(
        *s_.windowManagerKeys, s_.desktopOriginals, s_.scheduler,
        lifetime_.guard([this](std::string text) { s_.runtime().model().lastError.set(std::move(text)); }));
    windowManagerKeyObservers_ = followOwnedChords(s_.runtime().model(), *windowManagerKeys_);
}

void VantrelApp::closeTrayPopoverWhenAsked()
{
    pauseStateObserver_ = s_.runtime().model().runtimePaused.subscribe([this](bool paused) {
        if (paused)
            s_.scheduler.mainQueue()->async(lifetime_.guard([this] { statusItems_->closeTrayPopover(); }));
    });
    taskbarBlankClickObserver_ =
        s_.notificationCenter.addObserver(std::string(taskbarBlankClickedNotification), [this] {
            s_.scheduler.mainQueue()->async(lifetime_.guard([this] { statusItems_->closeTrayPopover(); }));
        });
}

void VantrelApp::mirrorClipboardHistory()
{
    // The configuration's copy of the clipboard history's switch and
    // shortcut matches the history's own from launch on.
    s_.runtime().model().mirrorClipboardHistorySettings();
}

void VantrelApp::setUpDesktopIcons() { desktopIcons_->setUp(); }

void VantrelApp::startUpdater() { updates_ = std::make_unique<UpdateController>(s_.updater, s_.runtime()); }

void VantrelApp::watchForUpgrades()
{
    if (!s_.programFolder || !s_.restartIntoNewVersion)
        return;
    programFiles_ = s_.scheduler.makeSerialQueue("com.caldremon.tervalin.app.program-files");
    upgradeWatch_ = std::make_unique<ProgramUpgradeWatch>(ProgramUpgradeWatch::Services{
        s_.scheduler, programFiles_, *s_.programFolder, s_.runningProgram,
        [this](const std::vector<AgentEntry>& agents, AgentStartsDone done) {
            s_.runtime().model().restartReplacedAgents(agents, std::move(done));
        },
        [this](const AgentStartFailure& failure, int startsLeft) {
            s_.runtime().model().showAgentNotUpAfterUpgrade(failure, startsLeft);
        },
        [this] {
            s_.alerts.showNotice(restartAfterUpgradeNotice(), lifetime_.guard([this](std::size_t button) {
                                     if (button == 0)
                                         restartIfTheNewProgramCanStart();
                                 }));
        }});
}

void VantrelApp::restartIfTheNewProgramCanStart()
{
    auto checked = lifetime_.guard([this](const std::optional<std::string>& problem) {
        if (!problem) {
            s_.restartIntoNewVersion();
            return;
        }
        vantrel::core::VantrelLogger::app().error("Tervalin cannot restart: " + *problem
                                                  + "; this version keeps running");
        s_.alerts.showNotice(restartImpossibleNotice(*problem), {});
    });
    programFiles_->async([program = *s_.programFolder / platform::ProgramFolder::application,
                          main = s_.scheduler.mainQueue(), checked = std::move(checked)] {
        main->async([checked, problem = programStartProblem(program)] { checked(problem); });
    });
}

void VantrelApp::presentAtLaunch()
{
    if (!s_.startsInBackground) {
        // The tray items take clicks from their own steps on: the user may
        // have opened the tray's popover already, which closes as soon as
        // another window takes the focus from it.
        if (statusItems_->isTrayPopoverShown())
            s_.runtime().showSettingsWithoutFocus();
        else
            s_.runtime().showSettings();
        return;
    }
    s_.runtime().scheduleStart();
    const auto showWithoutTray = [this] {
        if (launchHalted())
            return;
        if (statusItems_->hasTray()) {
            vantrel::core::VantrelLogger::app().notice("Started in the background: the settings window stays closed.");
            return;
        }
        s_.runtime().showSettings();
    };
    if (statusItems_->hasTray())
        showWithoutTray();
    else
        s_.scheduler.mainQueue()->asyncAfter(trayWaitInBackground, lifetime_.guard(showWithoutTray));
}

bool VantrelApp::applicationShouldHandleReopen()
{
    s_.runtime().showSettings();
    return true;
}

void VantrelApp::applicationWillTerminate()
{
    s_.notificationCenter.post(applicationWillTerminateNotification);
    if (taskbarStrip_)
        taskbarStrip_->stop();
    // The one place that gives the dock back at the end: the application
    // owns the dock switch that the strip drives. It puts back only what the
    // application changed, so a dock it hid never stays hidden, whatever the
    // configuration says by now; it waits until the dock is back.
    if (dock_)
        dock_->restoreDock();
    // The same for the window manager's shortcuts.
    windowManagerKeyObservers_.clear();
    if (windowManagerKeys_)
        windowManagerKeys_->restoreBindings();
}

} // namespace tervalin::app
