#pragma once

#include "Platform/Accessibility/AccessibilityElement.h"
#include "Platform/Accessibility/AccessibilityError.h"
#include "Platform/Accessibility/AccessibilityGeometry.h"
#include "Platform/Accessibility/AccessibilityValue.h"
#include "Platform/Accessibility/sim/SimAccessibility.h"
#include "Platform/Desktop/ProcessTrust.h"
#include "Platform/Desktop/sim/SimDisplayList.h"
#include "Platform/Desktop/sim/SimWindowServerList.h"
#include "Platform/Desktop/sim/SimWorkspace.h"

#include <cstdint>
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
};

// One window as a script opens it.
struct SimWindowSpec {
    std::string title;
    // Accessibility space, which the window server shares: origin at the top
    // left of the primary display, y downwards.
    AccessibilityFrame frame{{100, 100}, {800, 600}};
    bool minimized = false;
    std::int64_t layer = 0;
    std::optional<double> alpha = 1.0;
    // Whether Accessibility can tell the window's number: the application
    // reports it as "AXWindowNumber" and the direct lookup knows it.
    bool numbered = true;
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
    // Drawn now: not minimised.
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
// applications and Accessibility trees, which it keeps consistent as a real
// desktop is: a script or a program that minimises a window takes it off
// screen; raising one puts it in front of every other window and gives it
// its application's focus; a frame written through Accessibility moves the
// window in the window server's list as well; quitting an application takes
// its windows away; activating one brings it and its focused window to the
// front. An application can be made slow (every query then waits for it, up
// to the messaging timeout, see SimAccessibility) or made to ignore or
// refuse frame writes.
//
// The desktop installs itself as the Accessibility tree's write and action
// handler, so the tree's own script is for elements the desktop does not
// model (toolbars, rows). Every member may be called from any thread.
class SimDesktop {
public:
    // The trust decides whether Accessibility answers this process at all.
    explicit SimDesktop(std::shared_ptr<const ProcessTrust> trust);
    ~SimDesktop();
    SimDesktop(const SimDesktop&) = delete;
    SimDesktop& operator=(const SimDesktop&) = delete;

    // The facilities a program is given. They live as long as the desktop.
    SimWorkspace& workspace() { return workspace_; }
    SimAccessibility& accessibility() { return accessibility_; }
    const SimAccessibility& accessibility() const { return accessibility_; }
    SimWindowServerList& windowServer() { return windowServer_; }
    const SimWindowServerList& windowServer() const { return windowServer_; }
    SimDisplayList& displays() { return displays_; }

    // --- The script. Naming an application that does not run or a window
    // that is not open throws std::invalid_argument.
    // Starts the application behind the one in front; returns its process.
    pid_t launch(SimApplicationSpec spec);
    void quit(pid_t processIdentifier);
    // Brings the application to the front with its focused window.
    void activate(pid_t processIdentifier);
    // Opens the window in front of every other one; unless minimised it
    // takes its application's focus.
    SimDesktopWindow openWindow(pid_t processIdentifier, SimWindowSpec spec);
    void closeWindow(std::uint32_t number);
    void setMinimized(std::uint32_t number, bool minimized);
    void raiseWindow(std::uint32_t number);
    // How long the application takes to answer any request through
    // Accessibility.
    void setResponseDelay(pid_t processIdentifier, Duration delay);
    void setFrameWrites(std::uint32_t number, SimFrameWrites writes);
    // Told how long each Accessibility query held its caller (see
    // SimAccessibility::setWaitHandler).
    void setWaitHandler(std::function<void(Duration)> handler);

    // --- What the user sees.
    // Every window of every application, front to back.
    std::vector<SimWindowState> windows() const;
    // Nothing for a window that is not open.
    std::optional<SimWindowState> window(std::uint32_t number) const;
    // The element of an open window.
    AccessibilityElement windowElement(std::uint32_t number) const;

private:
    struct Application {
        RunningApplication running;
        AccessibilityElement element;
        std::optional<std::uint32_t> focused;
    };
    struct Window {
        std::uint32_t number = 0;
        pid_t processIdentifier = 0;
        AccessibilityElement element;
        std::string title;
        AccessibilityFrame frame;
        bool minimized = false;
        SimFrameWrites frameWrites = SimFrameWrites::accepted;
    };

    // Under mutex_.
    Application& applicationEntry(pid_t processIdentifier);
    Window& windowEntry(std::uint32_t number);
    Window* windowWithElement(const AccessibilityElement& element);
    // Window numbers of the application, front to back.
    std::vector<std::uint32_t> stackOf(pid_t processIdentifier) const;
    void minimizeLocked(Window& window, bool minimized);
    void raiseLocked(Window& window);
    void moveLocked(Window& window, const AccessibilityFrame& frame);
    void closeLocked(std::uint32_t number);
    // Keeps the application's "AXWindows" and "AXFocusedWindow" in step.
    void refreshApplication(pid_t processIdentifier);
    // The focus goes to the frontmost window that is not minimised.
    void refocus(Application& application);
    SimWindowState stateOf(const Window& window) const;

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
    pid_t nextProcessIdentifier_ = 1000;
};

} // namespace platform
