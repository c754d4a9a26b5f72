// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/InputAgentBackends.h"

#include "Platform/Accessibility/sim/SimAccessibility.h"
#include "Platform/Desktop/sim/SimDisplayReconfiguration.h"
#include "Platform/Desktop/sim/SimWakeNotices.h"
#include "Platform/Desktop/sim/SimWindowServerList.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "Platform/Desktop/FocusedWindowClass.h"
#include "Platform/X11/X11DisplayWatch.h"

#include <functional>
#include <memory>
#include <string>

namespace tervalin::input_agent {

// The one place where the agent process chooses its platform backends.
//
// Files, notifications, logging and the runtime directory are the real Linux
// ones. Input, the frontmost application, the grants and the pointer devices
// are the X session's when the X display (DISPLAY) answers: XInput 2 and
// XTest for the event tap and posting, EWMH and the desktop entries for the
// applications, libinput's device properties for the pointers, core grabs
// to tell which chords another program holds. With TERVALIN_DESKTOP=sim,
// which only tests set and only a test build reads, they are the simulated
// backends instead: an empty demo desktop whose user has granted
// Accessibility and Input Monitoring. Accessibility queries, the window list,
// wake and display notices are simulated either way. Each lives as
// long as the process. On the X display, `displayLost` hears (once, on a
// thread of its own) that the display went away: nothing is left to serve.
class ProcessBackends {
public:
    using DisplayLost = std::function<void(const std::string& display)>;

    // Throws RuntimeDirectoryError or NotifyError when notifications cannot
    // be set up, and NoDisplayError when no X display answers and the demo
    // desktop was not asked for.
    ProcessBackends(platform::ThreadScheduler& scheduler, DisplayLost displayLost);
    ~ProcessBackends();
    ProcessBackends(const ProcessBackends&) = delete;
    ProcessBackends& operator=(const ProcessBackends&) = delete;

    InputAgentBackends backends();

    // The input, the frontmost application, the grants and the pointer
    // devices, chosen together.
    struct Desktop {
        std::shared_ptr<platform::ProcessTrust> trust;
        std::unique_ptr<platform::InputSystem> input;
        std::unique_ptr<platform::Workspace> workspace;
        std::unique_ptr<platform::HIDEventSystem> hid;
        std::unique_ptr<platform::X11DisplayWatch> displayWatch;
        std::unique_ptr<platform::KeyChordProbe> chordProbe;
        std::unique_ptr<platform::FocusedWindowClass> focusedWindow;
        std::string description;
    };

private:
    platform::ThreadScheduler& scheduler_;
    std::shared_ptr<platform::FileManager> fileManager_;
    platform::LinuxNotify notify_;
    Desktop desktop_;
    platform::SimAccessibility accessibility_;
    platform::SimWindowServerList windowServer_;
    platform::SimWakeNotices wakeNotices_;
    platform::SimDisplayReconfiguration displays_;
};

} // namespace tervalin::input_agent
