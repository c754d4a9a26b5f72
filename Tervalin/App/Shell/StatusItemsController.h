// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/App/Shell/ShellFeatures.h"
#include "Tervalin/App/Shell/ShellHosts.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"
#include "Platform/UI/AlertPresenter.h"
#include "Platform/UI/ApplicationPresence.h"
#include "Platform/UI/Menu.h"
#include "Platform/UI/StatusBar.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace tervalin::app {

class VantrelRuntime;

// The application's presence on the desktop: the main menu, the tray item
// with its popover, the tray clock, the screenshot item with its menu, and
// the actions they send. A desktop without a tray (a stock GNOME session)
// shows none of the items: the log says so each time the tray is missing,
// the user is told once, and the taskbar's start button offers the tray
// item's menu instead (startButtonMenu). Main thread only.
class StatusItemsController {
public:
    static constexpr platform::Duration clockInterval = platform::seconds(30.0);
    static constexpr double popoverWidth = 380;
    static constexpr double flyoutHeight = 740;
    // A click on the tray item within this time after a click elsewhere
    // closed the popover is the same click: it does not open it again.
    static constexpr std::chrono::milliseconds dismissalEcho{300};
    static constexpr platform::Duration captureDelay = platform::seconds(0.15);

    // Set in the preferences once the user was told that there is no tray.
    static constexpr std::string_view noTrayNoticeShownKey = "tervalin.noTrayNoticeShown";

    struct Dependencies {
        platform::Scheduler& scheduler;
        platform::StatusBar& statusBar;
        platform::Defaults& defaults;
        platform::ApplicationPresence& presence;
        platform::AlertPresenter& alerts;
        const ShellScreens& screens;
        TrayPopover& trayPopover;
        // The runtime, made on first use.
        std::function<VantrelRuntime&()> runtime;
        std::function<void()> checkForUpdates;
        // Ends the application.
        std::function<void()> terminate;
        ShellFeatures features;
        // The application's icon as the tray shows it.
        platform::StatusItemImage trayIcon;
    };

    explicit StatusItemsController(Dependencies dependencies);
    ~StatusItemsController();

    // The installers, in the launch sequence's order. The clock's makes the
    // runtime, whose configuration says whether the tray shows one.
    void buildMainMenu();
    void installTrayStatusItem();
    void installTrayClockItem();
    void installScreenshotStatusItem();

    // Closes the tray popover when it is shown.
    void closeTrayPopover();
    bool isTrayPopoverShown() const { return d_.trayPopover.isShown(); }
    // While set, the items sit behind the menu-bar divider, off the screen.
    void setItemsTuckedAway(bool tucked);

    // --- Actions.
    void openSettings();
    void openScreenshotSettings();
    void openLauncher();
    void quit();
    void showKeyboardShortcuts();
    void toggleTrayPopover(const platform::StatusItem& sender);
    void handleScreenshotItemClick(const platform::StatusItemClick& click);
    void captureRegion();

    // The menus as they are built now.
    std::vector<platform::Menu> mainMenus();
    platform::Menu trayItemMenu();
    platform::Menu screenshotMenu();
    // The tray item's menu while the desktop has no tray to show the item;
    // nothing while it has one.
    std::optional<platform::Menu> startButtonMenu();
    bool hasTray() const { return hasTray_; }

    platform::StatusItem* trayItem() const { return statusItem_.get(); }
    platform::StatusItem* trayClockItem() const { return trayClockStatusItem_.get(); }
    platform::StatusItem* screenshotItem() const { return screenshotStatusItem_.get(); }

private:
    void configureTrayClockItem();
    void updateTrayClockTitle();
    void updateVisibility();
    void handleTrayClick(const platform::StatusItem& sender, const platform::StatusItemClick& click);
    void trayAvailabilityChanged(bool available);
    // Starts the runtime, then runs the feature, or logs that there is none.
    void startFeature(const std::function<void()>& feature, std::string_view name);
    platform::MenuItem featureItem(std::string title, const std::function<void()>& feature, std::string symbol,
                                   bool enabled = true);

    Dependencies d_;
    std::unique_ptr<platform::StatusItem> statusItem_;
    std::unique_ptr<platform::StatusItem> trayClockStatusItem_;
    std::unique_ptr<platform::StatusItem> screenshotStatusItem_;
    platform::Subscription statusConfigurationObserver_;
    platform::Subscription trayAvailabilityObserver_;
    bool hasTray_ = true;
    platform::Subscription trayClockTimer_;
    bool tuckedAway_ = false;
    Lifetime lifetime_;
};

} // namespace tervalin::app
