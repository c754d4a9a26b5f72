// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Shell/ShellHosts.h"

#include "Platform/Foundation/Subscription.h"
#include "Platform/UI/Menu.h"
#include "VantrelCore/Geometry/Rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

// What the strip controller works with on the desktop, as plain
// interfaces: the toolkit's windows implement them, tests script them.
// Frames are in the bottom-left global space of the rest of the system
// (maxY is the top). Main thread only.

// A window of the application, as events name it.
using PanelWindow = std::uintptr_t;

// One screen: its display identifier (none: the screen takes part in
// nothing), its whole frame and the part the desktop's own bars leave, and
// its bounds as the window server counts (origin at the top left, y down),
// where the window list has its windows.
struct TaskbarScreen {
    std::optional<std::string> displayID;
    vantrel::core::Rect frame;
    vantrel::core::Rect visibleFrame;
    vantrel::core::Rect serverBounds;
    // Device pixels per point of our panels on it (see
    // vantrel::core::ScreenPoints): the strip's sizes are given in points.
    double scale = 1;

    bool operator==(const TaskbarScreen&) const = default;
};

// The screens and the virtual desktops.
class TaskbarDesktop {
public:
    virtual ~TaskbarDesktop() = default;
    // In the system's order: the first is the main screen.
    virtual std::vector<TaskbarScreen> screens() const = 0;
    // Screens came, went or changed their arrangement or size.
    [[nodiscard]] virtual platform::Subscription observeScreenChanges(std::function<void()> handler) = 0;
    // The user switched to another virtual desktop.
    [[nodiscard]] virtual platform::Subscription observeSpaceChanges(std::function<void()> handler) = 0;
};

// A floating panel of the application: a display's strip, or the tray.
// It never activates the application.
class TaskbarPanel {
public:
    virtual ~TaskbarPanel() = default;
    virtual PanelWindow window() const = 0;
    virtual vantrel::core::Rect frame() const = 0;
    virtual void setFrame(const vantrel::core::Rect& frame) = 0;
    virtual bool isVisible() const = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

// The tray panel, whose content is the tray flyout.
class TaskbarTrayPanel : public TaskbarPanel {
public:
    // A new flyout with these actions, starting afresh.
    virtual void setContent(TrayFlyoutActions actions) = 0;
};

// What a display's strip asks of its controller.
struct StripPanelActions {
    // The start and search buttons.
    std::function<void()> openLauncher;
    // The clock.
    std::function<void()> openTray;
    // The start button's menu on a right click; none: it has none.
    std::function<std::optional<platform::Menu>()> startMenu{};
};

class TaskbarPanelMaker {
public:
    virtual ~TaskbarPanelMaker() = default;
    // A display's strip, hidden until ordered front; destroying it closes it.
    virtual std::unique_ptr<TaskbarPanel> makeStripPanel(const std::string& displayID, StripPanelActions actions) = 0;
    virtual std::unique_ptr<TaskbarTrayPanel> makeTrayPanel() = 0;
};

// Which pointer events a monitor hears; a bit set.
struct MonitoredEventKinds {
    static constexpr std::uint32_t buttonDown = 1u << 0;
    static constexpr std::uint32_t buttonDrag = 1u << 1;
    static constexpr std::uint32_t scrollWheel = 1u << 2;
};

struct MonitoredEvent {
    // The application's window the event went to.
    std::optional<PanelWindow> window;
};

// Watchers of the pointer. None of them swallows or changes an event.
class TaskbarEventMonitors {
public:
    virtual ~TaskbarEventMonitors() = default;
    // Events in the application's own windows, heard as they are handed
    // out. An empty subscription: the desktop refused the monitor.
    [[nodiscard]] virtual platform::Subscription addLocalMonitor(std::uint32_t kinds,
                                                                 std::function<void(const MonitoredEvent&)> handler) = 0;
    // Button presses in other applications' windows, heard on the main
    // queue a moment later.
    [[nodiscard]] virtual platform::Subscription addGlobalMonitor(std::function<void()> handler) = 0;
};

} // namespace tervalin::app
