// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/WindowAgentBackends.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Notify/linux/LinuxNotify.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class SimDesktop;
class X11Desktop;
class X11DisplayWatch;
} // namespace platform

namespace tervalin::window_agent {

// The one place where the window agent process chooses its platform
// backends.
//
// Files, notifications, logging and the runtime directory are the real Linux
// ones. The desktop (its windows, running and installed applications,
// Accessibility and displays), synthetic input, the agent's grants and
// screen capture are the X session's when the X display (DISPLAY) answers:
// EWMH and ICCCM through the window manager, the X resource extension for
// processes, RandR for displays, the accessibility bus for menus, desktop
// entries for applications, XTest for input, Composite for window pictures.
// With TERVALIN_DESKTOP=sim, which only tests set and only a test build
// reads, they are simulated instead: a demo desktop whose user has granted
// Accessibility. Each lives as long as the process. On the X display, `displayLost` hears (once, on a
// thread of its own) that the display went away: nothing is left to serve.
class ProcessBackends {
public:
    using DisplayLost = std::function<void(const std::string& display)>;
    // How the toolkit scales the agent's panels on each monitor, by its name.
    using ScaleOf = std::function<double(const std::string& monitorName)>;

    // Throws RuntimeDirectoryError or NotifyError when notifications cannot
    // be set up, and NoDisplayError when no X display answers and the demo
    // desktop was not asked for.
    ProcessBackends(platform::Scheduler& scheduler, DisplayLost displayLost, ScaleOf scaleOf = {});
    ~ProcessBackends();
    ProcessBackends(const ProcessBackends&) = delete;
    ProcessBackends& operator=(const ProcessBackends&) = delete;

    WindowAgentBackends backends();

    // The desktop, input, grants and capture, chosen together.
    struct Desktop {
        std::shared_ptr<platform::ProcessTrust> trust;
        std::unique_ptr<platform::PermissionServices> permissions;
        // One of the two.
        std::unique_ptr<platform::SimDesktop> simulated;
        std::unique_ptr<platform::X11Desktop> x11;
        std::unique_ptr<platform::InputSystem> input;
        platform::PointerControl* pointer = nullptr;
        // The simulated desktop's pictures.
        std::unique_ptr<platform::WindowCapture> capture;
        // Presses anywhere on the desktop; the simulated one has no user to
        // make any.
        std::unique_ptr<platform::GlobalEventMonitors> eventMonitors;
        std::unique_ptr<platform::X11DisplayWatch> displayWatch;
        std::string description;
    };

private:
    platform::Scheduler& scheduler_;
    std::shared_ptr<platform::FileManager> fileManager_;
    platform::LinuxNotify notify_;
    Desktop desktop_;
};

} // namespace tervalin::window_agent
