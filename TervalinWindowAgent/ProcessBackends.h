#pragma once

#include "TervalinWindowAgent/WindowAgentBackends.h"

#include "Platform/Capture/sim/SimWindowCapture.h"
#include "Platform/Desktop/sim/SimDesktop.h"
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Input/sim/SimInputSystem.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "Platform/Permissions/sim/SimPermissionServices.h"

#include <memory>

namespace tervalin::window_agent {

// The one place where the window agent process chooses its platform
// backends.
//
// Files, notifications, logging and the runtime directory are the real Linux
// ones. The desktop (its windows, running and installed applications,
// Accessibility and displays), synthetic input and the agent's grants are
// simulated: a demo desktop whose user has granted Accessibility, until X11
// backends for the same interfaces (EWMH/ICCCM windows, XRes processes,
// RandR displays, XTest input, desktop entries, Composite captures) replace
// them here.
// Each lives as long as the process.
class ProcessBackends {
public:
    // Throws RuntimeDirectoryError or NotifyError when notifications cannot
    // be set up.
    explicit ProcessBackends(platform::Scheduler& scheduler);
    ProcessBackends(const ProcessBackends&) = delete;
    ProcessBackends& operator=(const ProcessBackends&) = delete;

    WindowAgentBackends backends();

private:
    platform::Scheduler& scheduler_;
    std::shared_ptr<platform::FileManager> fileManager_;
    platform::LinuxNotify notify_;
    std::shared_ptr<platform::SimProcessTrust> trust_;
    platform::SimPermissionServices permissions_;
    platform::SimDesktop desktop_;
    platform::SimInputSystem input_;
    platform::SimWindowCapture capture_;
};

} // namespace tervalin::window_agent
