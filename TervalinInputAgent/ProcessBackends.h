#pragma once

#include "TervalinInputAgent/InputAgentBackends.h"

#include "Platform/Accessibility/sim/SimAccessibility.h"
#include "Platform/Desktop/sim/SimDisplayReconfiguration.h"
#include "Platform/Desktop/sim/SimDockNotifications.h"
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Desktop/sim/SimWakeNotices.h"
#include "Platform/Desktop/sim/SimWindowServerList.h"
#include "Platform/Desktop/sim/SimWorkspace.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/HID/sim/SimHIDSystem.h"
#include "Platform/Input/sim/SimInputSystem.h"
#include "Platform/Notify/linux/LinuxNotify.h"

#include <memory>

namespace tervalin::input_agent {

// The one place where the agent process chooses its platform backends.
//
// Files, notifications, logging and the runtime directory are the real Linux
// ones. Input, the desktop, Accessibility and the pointer devices are the
// simulated backends, an empty demo desktop whose user has granted
// Accessibility and Input Monitoring: the tap runs and sees no events, and no
// pointer device is found, until X11 backends for input (observing with
// XRecord/XInput2, posting with XTest), for the desktop (the frontmost and
// running applications and the window list through EWMH) and for the
// pointer devices replace them here. Each lives as long as the process.
class ProcessBackends {
public:
    // Throws RuntimeDirectoryError or NotifyError when notifications cannot
    // be set up.
    explicit ProcessBackends(platform::ThreadScheduler& scheduler);
    ProcessBackends(const ProcessBackends&) = delete;
    ProcessBackends& operator=(const ProcessBackends&) = delete;

    InputAgentBackends backends();

private:
    platform::ThreadScheduler& scheduler_;
    std::shared_ptr<platform::FileManager> fileManager_;
    platform::LinuxNotify notify_;
    std::shared_ptr<platform::SimProcessTrust> trust_;
    platform::SimInputSystem input_;
    platform::SimWorkspace workspace_;
    platform::SimAccessibility accessibility_;
    platform::SimWindowServerList windowServer_;
    platform::SimDockNotifications dock_;
    platform::SimHIDSystem hid_;
    platform::SimWakeNotices wakeNotices_;
    platform::SimDisplayReconfiguration displays_;
};

} // namespace tervalin::input_agent
