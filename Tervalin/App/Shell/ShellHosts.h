// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/UI/StatusBar.h"

#include <chrono>
#include <functional>
#include <optional>

namespace tervalin::app {

// What the views of the application do for the shell, as plain interfaces:
// the toolkit's windows implement them, tests script them.

struct ScreenPoint {
    double x = 0;
    double y = 0;
};

// One screen, in global coordinates with the origin at the top left: its
// whole frame and the part that panels and bars leave free.
struct ScreenFrames {
    platform::ScreenRect frame;
    platform::ScreenRect visibleFrame;
};

// The screens and the pointer. Main thread only.
class ShellScreens {
public:
    virtual ~ShellScreens() = default;
    // The screen the desktop's bars live on; none when there is no screen.
    virtual std::optional<ScreenFrames> mainScreen() const = 0;
    // The screen that holds `area`; none when no screen holds it.
    virtual std::optional<ScreenFrames> screenContaining(const platform::ScreenRect& area) const = 0;
    virtual ScreenPoint pointerLocation() const = 0;
};

// What the tray flyout offers; each closes the flyout first. An empty action
// is one the application does not have.
struct TrayFlyoutActions {
    std::function<void()> openSettings;
    std::function<void()> openTraySettings;
    std::function<void()> openLauncher;
    std::function<void()> captureScreenshot;
    std::function<void()> openTaskManager;
    std::function<void()> quit;
    // The flyout's content wants this height.
    std::function<void(double)> heightChange;
};

// The tray item's popover with the flyout in it. It closes itself on a
// click elsewhere and when the user turns to another application. Main
// thread only.
class TrayPopover {
public:
    virtual ~TrayPopover() = default;
    virtual bool isShown() const = 0;
    // Whether a click elsewhere closed it no longer than `interval` ago: the
    // click on the tray item that closes it reaches the item afterwards.
    virtual bool wasDismissedWithin(std::chrono::milliseconds interval) const = 0;
    // Builds a new flyout and shows it below `anchor` (at the pointer when
    // none), `width` by `height`.
    virtual void show(std::optional<platform::ScreenRect> anchor, double width, double height,
                      TrayFlyoutActions actions) = 0;
    virtual double contentHeight() const = 0;
    virtual void setContentSize(double width, double height) = 0;
    virtual void close() = 0;
};

// What the floating desktop-icons toggle shows and does.
struct DesktopIconsToggleModel {
    // The icons are hidden now: the toggle offers to show them.
    platform::Published<bool> hidden{true};
    std::function<void()> onTap;
};

// The small floating panel of the desktop-icons switch, bound to its model.
class DesktopIconsTogglePanel {
public:
    virtual ~DesktopIconsTogglePanel() = default;
    // Makes the panel on first use and puts it on screen; later calls only
    // keep it there.
    virtual void show(DesktopIconsToggleModel& model) = 0;
    virtual void orderOutAndDrop() = 0;
};

// The taskbar strip's controller as the launch sequence makes, starts and
// stops it. Main thread only.
class TaskbarStripHost {
public:
    virtual ~TaskbarStripHost() = default;
    virtual void start() = 0;
    // Takes every strip down before the application ends; the dock is
    // given back by the application itself.
    virtual void stop() = 0;
};

// The first-run hint of menu-bar hiding, shown once below the divider.
class MenuBarHidingHint {
public:
    virtual ~MenuBarHidingHint() = default;
    virtual void show(std::optional<platform::ScreenRect> anchor) = 0;
    virtual void close() = 0;
};

} // namespace tervalin::app
