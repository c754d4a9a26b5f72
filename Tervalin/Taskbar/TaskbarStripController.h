// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/SettingsSection.h"
#include "Tervalin/App/Shell/DockAutohideController.h"
#include "Tervalin/App/Shell/ShellHosts.h"
#include "Tervalin/App/Lifetime.h"
#include "Tervalin/Taskbar/TaskbarStripHosts.h"

#include "Platform/Desktop/WindowListWatch.h"
#include "Platform/Desktop/WindowServerList.h"
#include "Platform/Foundation/Observation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelCore/Config/TaskbarConfig.h"
#include "Platform/Foundation/Subscription.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tervalin::app {

class TaskbarModel;
class VantrelSettingsModel;

// What the strip controller is given: the desktop's pieces, chosen once at
// process start or by a test. All of them outlive the controller.
struct TaskbarStripServices {
    platform::Scheduler& scheduler;
    platform::NotificationCenter& notificationCenter;
    TaskbarDesktop& desktop;
    TaskbarPanelMaker& panels;
    TaskbarEventMonitors& monitors;
    // The dock's switch, handed the configuration's hideMacOSDock.
    DockAutohideController& dock;
    // The windows on screen, for telling a full-screen window, read on a
    // queue of the strip's own (which holds it while it reads); none: no
    // display ever counts as full-screen.
    std::shared_ptr<const platform::WindowServerList> windowServer;
    std::int32_t ownProcessID = 0;
    // The desktop's word that its windows changed, on which a visible strip
    // asks for the window list at once (a title, a position or a size: at
    // its next second), and without which it asks nothing; none: the
    // refresh reads the windows and asks for the list every second.
    platform::WindowListWatch* windowListWatch = nullptr;
};

// What the strip and the tray reach in the rest of the application. An
// absent feature is left out of the tray.
struct TaskbarStripActions {
    // The launcher on the display of that identifier (none: under the
    // pointer); absent: the settings window opens instead.
    std::function<void(const std::optional<std::string>& displayID)> toggleLauncher;
    std::function<void(std::optional<SettingsSection> section)> showSettings;
    // Starts the application's runtime; later calls do nothing.
    std::function<void()> startRuntime;
    std::function<void()> captureRegion;
    std::function<void()> showTaskManager;
    std::function<void()> quit;
    // The start button's menu on a right click; none: it has none.
    std::function<std::optional<platform::Menu>()> startMenu{};
};

// The taskbar strip on every display that should carry it: one panel per
// display, placed on the configured edge, hidden while Windows mode is off,
// the runtime is paused or the taskbar is disabled, and ordered out on a
// display where another application shows a full-screen window (a strip
// waits for the first reading of the windows on screen before it shows at
// all, so that it never comes up over a video only to go). While a
// strip shows, it asks for the window list as soon as the desktop says its
// windows changed, the desktop switches, the screens change or the window
// agent has taken new settings; it reads the windows on screen again at a
// desktop switch or a screen change, and at its refresh every second (which
// re-places the panels) only after the desktop said they changed, so a
// strip at rest asks the X server and the window agent nothing. It hands
// the dock switch to the dock controller, owns the tray panel that the
// strip's clock opens, and keeps the window agent's hover preview from
// lingering. Main queue only; one per process, made by the launch sequence.
class TaskbarStripController final : public TaskbarStripHost {
public:
    static constexpr platform::Duration refreshInterval = platform::seconds(1.0);
    static constexpr platform::Duration previewCleanupInterval = platform::seconds(0.08);
    static constexpr platform::Duration captureDelay = platform::seconds(0.15);
    static constexpr double trayWidth = 380;
    static constexpr double defaultTrayHeight = 560;
    static constexpr double minimumTrayHeight = 200;
    // The tray's ceiling: the screen's height less this, but never below
    // the floor.
    static constexpr double trayScreenMargin = 92;
    static constexpr double trayCeilingFloor = 360;

    TaskbarStripController(VantrelSettingsModel& model, TaskbarModel& taskbar, TaskbarStripServices services,
                           TaskbarStripActions actions);
    ~TaskbarStripController() override;
    TaskbarStripController(const TaskbarStripController&) = delete;
    TaskbarStripController& operator=(const TaskbarStripController&) = delete;

    // Subscriptions, the refresh timer and the observers, then one refresh.
    void start() override;
    // Everything down at termination, for good: nothing asks for the dock
    // or a strip afterwards. The dock is not the strip's to give back: the
    // application, which owns the dock switch, does that.
    void stop() override;

    void refresh();
    void syncPanels();
    void relayoutPanels();
    // A screen's strip, in the bottom-left space.
    static vantrel::core::Rect stripFrame(const TaskbarScreen& screen, vantrel::core::TaskbarPosition position);
    void hideAll();
    void startButtonPressed(const std::optional<std::string>& displayID);
    std::optional<TaskbarScreen> screen(const std::optional<std::string>& displayID) const;

    // --- The tray panel.
    // Toggles the tray of a display's strip.
    void showTrayPanel(const std::string& displayID);
    void hideTrayPanel();
    void layoutTrayPanel();
    // A height the tray's content asks for.
    void setTrayPanelHeight(double height);
    vantrel::core::Rect trayPanelFrame(const TaskbarScreen& screen, double width, double height) const;

    // --- Hover-preview dismissal.
    void installPreviewDismissMonitors();
    void removePreviewDismissMonitors();
    void previewCleanupTick();
    // Runs the clean-up timer while the dismissal is installed and the
    // window agent shows a card.
    void followPreviewCard(bool cardUp);

    // --- State, for the tests and the application's views.
    TaskbarPanel* stripPanel(const std::string& displayID) const;
    std::vector<std::string> panelDisplayIDs() const;
    TaskbarTrayPanel* trayPanel() const { return trayPanel_.get(); }
    const std::optional<std::string>& trayDisplayID() const { return trayDisplayID_; }
    std::optional<double> trayPanelHeight() const { return trayPanelHeight_; }
    bool trayMonitorsInstalled() const { return trayLocalEventMonitor_.isActive() || trayGlobalEventMonitor_.isActive(); }
    bool previewDismissInstalled() const { return previewDismissal_; }
    bool previewCleanupRunning() const { return previewCleanupTimer_.isActive(); }

private:
    bool stripActive() const;
    TaskbarPanel& makeStripPanel(const std::string& displayID);
    std::set<std::string> visiblePanelIDs() const;
    // The displays that show another application's full-screen window;
    // none while the windows on screen were never read, when nobody knows.
    // Starts a new reading first if `readWindows` and one is due.
    std::optional<std::set<std::string>> fullscreenDisplayIDs(const std::vector<TaskbarScreen>& screens,
                                                              const std::vector<std::string>& wanted,
                                                              bool readWindows);
    // Reads the windows on screen on the window queue, one reading at a
    // time; a list that differs from the last syncs the strip again.
    void readWindowsOnScreen();
    // syncPanels; the refresh's tick asks for the window list only when the
    // desktop said its windows changed (askForWindows false), and the sync
    // that a reading's list brings starts no reading (readWindows false).
    void sync(bool askForWindows, bool readWindows = true);
    // The list may differ now: a visible strip asks for it at once, a
    // hidden one once it shows.
    void windowListChanged();
    void requestDock(bool taskbarShown);
    bool shouldDismissTray(const MonitoredEvent& event) const;
    bool isOutsideStrips(const MonitoredEvent& event) const;
    bool isStripWindow(const std::optional<PanelWindow>& window) const;
    void removeTrayMonitors();
    TrayFlyoutActions trayContentActions();
    double trayCeiling(const TaskbarScreen& screen) const;
    // Runs `work` as a task of its own on the main queue while the
    // controller exists.
    void schedule(std::function<void()> work);

    VantrelSettingsModel& model_;
    TaskbarModel& taskbar_;
    TaskbarStripServices s_;
    TaskbarStripActions actions_;
    std::shared_ptr<platform::Queue> mainQueue_;

    std::map<std::string, std::unique_ptr<TaskbarPanel>> panels_;
    std::unique_ptr<TaskbarTrayPanel> trayPanel_;
    std::optional<std::string> trayDisplayID_;
    std::optional<double> trayPanelHeight_;
    platform::Subscription trayLocalEventMonitor_;
    platform::Subscription trayGlobalEventMonitor_;
    platform::Subscription previewCleanupTimer_;
    platform::Subscription previewDismissLocalEventMonitor_;
    platform::Subscription previewCardObserver_;
    bool previewDismissal_ = false;
    platform::Subscription refreshTimer_;
    std::vector<platform::Subscription> cancellables_;
    platform::Subscription spaceChangeObserver_;
    platform::Subscription screenChangeObserver_;
    platform::Subscription blankClickObserver_;
    platform::Subscription windowListObserver_;
    platform::Subscription windowDetailObserver_;
    std::shared_ptr<platform::Queue> windowQueue_;
    std::optional<platform::json::Value> windowsOnScreen_;
    // A reading has come back: until then windowsOnScreen_ says nothing,
    // not that there are no windows.
    bool windowsRead_ = false;
    // The desktop said its windows changed since the list was last read.
    bool windowServerChanged_ = true;
    bool readingWindows_ = false;
    // Asked for while a reading was under way: read again once it is back.
    bool readWindowsAgain_ = false;
    bool started_ = false;
    bool stopped_ = false;
    Lifetime lifetime_;
};

} // namespace tervalin::app
