// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityElement.h"
#include "Platform/Accessibility/AccessibilityError.h"
#include "Platform/Accessibility/AccessibilityGeometry.h"
#include "Platform/Accessibility/AccessibilityValue.h"
#include "Platform/Accessibility/sim/SimAccessibility.h"
#include "Platform/Desktop/ApplicationControl.h"
#include "Platform/Desktop/ApplicationLauncher.h"
#include "Platform/Desktop/ProcessTrust.h"
#include "Platform/Desktop/sim/SimDisplayList.h"
#include "Platform/Desktop/sim/SimWindowServerList.h"
#include "Platform/Desktop/sim/SimWorkspace.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace platform {

// One application as a script starts it.
struct SimApplicationSpec {
    // 0: the desktop picks an unused one.
    pid_t processIdentifier = 0;
    std::optional<std::string> bundleIdentifier = std::nullopt;
    std::optional<std::string> localizedName = std::nullopt;
    ApplicationActivationPolicy activationPolicy = ApplicationActivationPolicy::regular;
    std::optional<std::filesystem::path> executable = std::nullopt;
    std::optional<uid_t> userIdentifier = std::nullopt;
    std::optional<std::string> icon = std::nullopt;
};

// An application the desktop can start by its bundle identifier: started, it
// opens one window with this title.
struct SimInstalledApplication {
    SimApplicationSpec application;
    std::string windowTitle;
};

// One start the desktop was asked for.
struct SimLaunch {
    std::string bundleIdentifier;
    std::vector<std::string> arguments;
    // It ran already and was asked to reopen.
    bool reopened = false;

    bool operator==(const SimLaunch&) const = default;
};

// One entry of an application's menus: a top-level menu in the menu bar, or
// an item inside one, with a submenu when it has items of its own.
struct SimMenuItem {
    std::string title;
    // Nothing: the item does not say whether it can be used (it can).
    std::optional<bool> enabled = true;
    std::vector<SimMenuItem> items = {};
};

// One window as a script opens it.
struct SimWindowSpec {
    std::string title;
    // Accessibility space, which the window server shares: origin at the top
    // left of the primary display, y downwards.
    AccessibilityFrame frame{{100, 100}, {800, 600}};
    bool minimized = false;
    std::int64_t layer = 0;
    // The window list's "windowAlpha"; nothing: the window does not say.
    std::optional<double> alpha = std::nullopt;
    // Whether Accessibility can tell the window's number: the application
    // reports it as "AXWindowNumber" and the direct lookup knows it.
    bool numbered = true;
    // Whether its application lists it among its Accessibility windows.
    bool listedByAccessibility = true;
    // It has a close button.
    bool closable = true;
    // The window server's number for it; nothing picks the next free one.
    std::optional<std::uint32_t> number = std::nullopt;
    // The sizes its application allows, as "AXMinSize" and "AXMaxSize" tell
    // them; nothing for no limit.
    std::optional<AccessibilitySize> minimumSize = std::nullopt;
    std::optional<AccessibilitySize> maximumSize = std::nullopt;
};

// How an application takes a program's request to move or resize one of its
// windows: it follows it, says yes and leaves the window where it is, or
// refuses it with an error.
enum class SimFrameWrites { accepted, ignored, refused };

// A window as the user sees it.
struct SimWindowState {
    std::uint32_t number = 0;
    pid_t processIdentifier = 0;
    std::string title;
    AccessibilityFrame frame;
    bool minimized = false;
    // Drawn now: neither minimised nor of a hidden application.
    bool onScreen = true;
    // Its application's focused window.
    bool focused = false;

    bool operator==(const SimWindowState&) const = default;
};

// A window the script opened: its number in the window server's list and
// its Accessibility element.
struct SimDesktopWindow {
    std::uint32_t number = 0;
    AccessibilityElement element;
};

// One scripted desktop behind the simulated window server, running
// applications and Accessibility trees, which it keeps consistent as the X11
// desktop is: a script or a program that minimises a window takes it off
// screen; raising one puts it in front of every other window and gives it
// its application's focus; a frame written through Accessibility lands on
// whole points and moves the window in the window server's list as well;
// quitting an application takes its windows away; activating one brings it
// and its focused window to the front. A program that raises a window or
// restores a minimised one through Accessibility activates it, as a pager
// does: the window comes back if minimised, and its application comes to the
// front. The main display is the one of the focused window. An application
// can be made slow (every query then waits for it, up to the messaging
// timeout, see SimAccessibility) or made to ignore or refuse frame writes.
//
// Applications can also be hidden (their windows leave the screen until they
// are activated again), asked to quit, and started by bundle identifier from
// a catalogue of installed applications; one that runs already is asked to
// reopen, which opens a window when it has none on screen. Menu bars are
// scripted as a tree of titles; pressing an item records its path, and a
// menu built when opened has no items until its menu-bar entry is pressed.
// A window's close button closes it when pressed.
//
// The desktop installs itself as the Accessibility tree's write and action
// handler, so the tree's own script is for elements the desktop does not
// model (toolbars, rows). Every member may be called from any thread.
class SimDesktop final : public ApplicationControl, public ApplicationLauncher {
public:
    // The trust decides whether Accessibility answers this process at all.
    explicit SimDesktop(std::shared_ptr<const ProcessTrust> trust);
    ~SimDesktop() override;
    SimDesktop(const SimDesktop&) = delete;
    SimDesktop& operator=(const SimDesktop&) = delete;

    // The facilities a program is given. They live as long as the desktop.
    SimWorkspace& workspace() { return workspace_; }
    SimAccessibility& accessibility() { return accessibility_; }
    const SimAccessibility& accessibility() const { return accessibility_; }
    SimWindowServerList& windowServer() { return windowServer_; }
    const SimWindowServerList& windowServer() const { return windowServer_; }
    SimDisplayList& displays() { return displays_; }

    // Running applications, as a program asks them.
    bool activate(pid_t processIdentifier) override;
    bool hide(pid_t processIdentifier) override;
    bool terminate(const RunningApplication& application) override;
    // The catalogue, as a program asks it.
    std::optional<InstalledApplication> applicationWithBundleIdentifier(
        std::string_view bundleIdentifier) const override;
    void openApplication(const InstalledApplication& application, std::vector<std::string> arguments,
                         Completion completion) override;

    // --- The script. Naming an application that does not run or a window
    // that is not open throws std::invalid_argument.
    // Starts the application behind the one in front; returns its process.
    pid_t launch(SimApplicationSpec spec);
    void quit(pid_t processIdentifier);
    // Opens the window in front of every other one; unless minimised it
    // takes its application's focus.
    SimDesktopWindow openWindow(pid_t processIdentifier, SimWindowSpec spec);
    void closeWindow(std::uint32_t number);
    void setMinimized(std::uint32_t number, bool minimized);
    void raiseWindow(std::uint32_t number);
    // The user drags or resizes the window there (in Accessibility space).
    void moveWindow(std::uint32_t number, AccessibilityFrame frame);
    // How long the application takes to answer any request through
    // Accessibility.
    void setResponseDelay(pid_t processIdentifier, Duration delay);
    void setFrameWrites(std::uint32_t number, SimFrameWrites writes);
    // Told how long each Accessibility query held its caller (see
    // SimAccessibility::setWaitHandler).
    void setWaitHandler(std::function<void(Duration)> handler);
    void install(SimInstalledApplication application);
    // The application's menu bar, one entry per top-level menu.
    void setMenuBar(pid_t processIdentifier, std::vector<SimMenuItem> menus, bool builtWhenOpened = false);

    // --- What the user sees.
    // Every window of every application, front to back.
    std::vector<SimWindowState> windows() const;
    // Nothing for a window that is not open.
    std::optional<SimWindowState> window(std::uint32_t number) const;
    // The element of an open window.
    AccessibilityElement windowElement(std::uint32_t number) const;
    // The running application as the workspace lists it.
    RunningApplication application(pid_t processIdentifier) const;
    std::vector<SimLaunch> launches() const;
    // The menu items pressed, each as its titles from the top menu down.
    std::vector<std::vector<std::string>> pressedMenuItems(pid_t processIdentifier) const;

private:
    struct Application {
        RunningApplication running;
        AccessibilityElement element;
        std::optional<std::uint32_t> focused;
        std::vector<std::vector<std::string>> pressedMenuItems;
    };
    // An element of a scripted menu bar.
    struct MenuEntry {
        pid_t processIdentifier = 0;
        AccessibilityElement element;
        std::vector<std::string> path;
        bool isMenuBarItem = false;
        std::optional<bool> enabled;
        // Items still to be built when the menu is first opened.
        std::optional<std::vector<SimMenuItem>> pendingItems;
    };
    struct Window {
        std::uint32_t number = 0;
        pid_t processIdentifier = 0;
        AccessibilityElement element;
        std::string title;
        AccessibilityFrame frame;
        bool minimized = false;
        SimFrameWrites frameWrites = SimFrameWrites::accepted;
        bool listedByAccessibility = true;
        std::optional<AccessibilityElement> closeButton;
        std::optional<AccessibilitySize> minimumSize;
        std::optional<AccessibilitySize> maximumSize;
    };

    // Under mutex_.
    pid_t launchLocked(const SimApplicationSpec& spec);
    void activateLocked(Application& application);
    SimDesktopWindow openWindowLocked(pid_t processIdentifier, const SimWindowSpec& spec);
    void quitLocked(pid_t processIdentifier);
    void setHiddenLocked(Application& application, bool hidden);
    // Keeps the workspace's copy of the application in step.
    void publishLocked(const Application& application);
    Application* applicationWithBundleIdentifierLocked(std::string_view bundleIdentifier);
    Application& applicationEntry(pid_t processIdentifier);
    Window& windowEntry(std::uint32_t number);
    Window* windowWithElement(const AccessibilityElement& element);
    // Window numbers of the application, front to back.
    std::vector<std::uint32_t> stackOf(pid_t processIdentifier) const;
    void minimizeLocked(Window& window, bool minimized);
    void raiseLocked(Window& window);
    // Keeps the size within the window's limits and announces what changed.
    void moveLocked(Window& window, AccessibilityFrame frame);
    // Gives the application's focus to the window (or to none) and
    // announces the change.
    void focusLocked(Application& application, std::optional<std::uint32_t> number);
    void closeLocked(std::uint32_t number);
    // Keeps the application's "AXWindows" and "AXFocusedWindow" in step.
    void refreshApplication(pid_t processIdentifier);
    // The focus goes to the frontmost window that is not minimised.
    void refocus(Application& application);
    SimWindowState stateOf(const Window& window) const;
    // The centre of the frontmost application's focused window, for the
    // displays.
    std::optional<AccessibilityPoint> focusedWindowCentre() const;
    // The menus of SimDesktopMenus.cpp.
    void addMenuItems(pid_t processIdentifier, const AccessibilityElement& parent,
                      const std::vector<std::string>& path, const std::vector<SimMenuItem>& items,
                      bool builtWhenOpened);
    MenuEntry* menuEntryWithElement(const AccessibilityElement& element);
    std::optional<AccessibilityError> menuPressed(MenuEntry& entry);

    // How the applications answer programs (see SimDesktopRequests.cpp).
    std::optional<AccessibilityError> attributeWritten(const AccessibilityElement& element,
                                                       std::string_view attribute, const AccessibilityValue& value);
    std::optional<AccessibilityError> actionPerformed(const AccessibilityElement& element, std::string_view action);

    SimWorkspace workspace_;
    SimAccessibility accessibility_;
    SimWindowServerList windowServer_;
    SimDisplayList displays_;

    mutable std::mutex mutex_;
    std::map<pid_t, Application> applications_;
    std::map<std::uint32_t, Window> windows_;
    std::vector<MenuEntry> menus_;
    std::vector<SimInstalledApplication> installed_;
    std::vector<SimLaunch> launches_;
    pid_t nextProcessIdentifier_ = 1000;
};

} // namespace platform
