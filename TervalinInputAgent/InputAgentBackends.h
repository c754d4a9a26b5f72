#pragma once

#include "Platform/Desktop/ProcessTrust.h"
#include "Platform/Desktop/Workspace.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Input/InputSystem.h"
#include "Platform/Notify/Notify.h"
#include "VantrelIPC/AgentIPCEnvironment.h"

#include <memory>

namespace tervalin::input_agent {

// The platform services the agent runs on, chosen once when the process
// starts (see ProcessBackends) or by a test. Everything the agent builds
// reaches the system only through these; they outlive the agent.
struct InputAgentBackends {
    platform::Scheduler& scheduler;
    std::shared_ptr<platform::FileManager> fileManager;
    platform::Notify& notify;
    platform::InputSystem& input;
    platform::Workspace& workspace;
    platform::ProcessTrust& trust;
    // Where the agents' services live, and the bundle this process runs from.
    vantrel::ipc::AgentIPCEnvironment ipcEnvironment;
};

} // namespace tervalin::input_agent
