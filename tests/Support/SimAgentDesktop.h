// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/WindowAgentBackends.h"

#include "Platform/Capture/sim/SimWindowCapture.h"
#include "Platform/Desktop/sim/SimDesktop.h"
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Input/sim/SimInputSystem.h"
#include "Platform/Permissions/sim/SimPermissionServices.h"
#include "Platform/UI/sim/SimGlobalEventMonitors.h"

#include <functional>
#include <memory>
#include <utility>

namespace tervalin::window_agent::testing {

// The simulated desktop the window agent works on, its grants given, and the
// agent's backends over it. The owner brings the scheduler, the files, the
// notices, how the agent waits and where its services live.
struct SimAgentDesktop {
    explicit SimAgentDesktop(platform::Scheduler& scheduler)
        : capture(desktop, scheduler), eventMonitors(scheduler), scheduler_(scheduler)
    {
    }

    WindowAgentBackends backends(std::shared_ptr<platform::FileManager> fileManager, platform::Notify& notify,
                                 std::function<void(platform::Duration)> pause,
                                 vantrel::ipc::AgentIPCEnvironment ipcEnvironment)
    {
        return WindowAgentBackends{
            .scheduler = scheduler_,
            .fileManager = std::move(fileManager),
            .notify = notify,
            .trust = *trust,
            .permissions = permissions,
            .accessibility = desktop.accessibility(),
            .windowServer = desktop.windowServer(),
            .workspace = desktop.workspace(),
            .applications = desktop,
            .launcher = desktop,
            .displays = desktop.displays(),
            .input = input,
            .pointer = input,
            .capture = capture,
            .eventMonitors = eventMonitors,
            .pause = std::move(pause),
            .ipcEnvironment = std::move(ipcEnvironment),
        };
    }

    // On virtual time the agent's pauses, and the time a slow application
    // holds an Accessibility query, pass on the scheduler's clock.
    static std::function<void(platform::Duration)> elapsing(platform::VirtualScheduler& clock)
    {
        return [&clock](platform::Duration duration) { clock.elapse(duration); };
    }

    std::shared_ptr<platform::SimProcessTrust> trust = std::make_shared<platform::SimProcessTrust>(true, true);
    platform::SimPermissionServices permissions;
    platform::SimDesktop desktop{trust};
    platform::SimInputSystem input{trust};
    platform::SimWindowCapture capture;
    platform::SimGlobalEventMonitors eventMonitors;

private:
    platform::Scheduler& scheduler_;
};

} // namespace tervalin::window_agent::testing
