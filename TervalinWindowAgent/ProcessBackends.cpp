#include "TervalinWindowAgent/ProcessBackends.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Desktop/sim/SimDemoDesktop.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"

#include <thread>

namespace tervalin::window_agent {

ProcessBackends::ProcessBackends(platform::Scheduler& scheduler)
    : scheduler_(scheduler), fileManager_(std::make_shared<platform::LinuxFileManager>()),
      notify_(platform::userRuntimeDirectory()), trust_(std::make_shared<platform::SimProcessTrust>(true, true)),
      desktop_(trust_), input_(trust_), capture_(desktop_, scheduler)
{
    platform::populateDemoDesktop(desktop_);
}

WindowAgentBackends ProcessBackends::backends()
{
    return WindowAgentBackends{
        .scheduler = scheduler_,
        .fileManager = fileManager_,
        .notify = notify_,
        .trust = *trust_,
        .permissions = permissions_,
        .accessibility = desktop_.accessibility(),
        .windowServer = desktop_.windowServer(),
        .workspace = desktop_.workspace(),
        .applications = desktop_,
        .launcher = desktop_,
        .displays = desktop_.displays(),
        .input = input_,
        .pointer = input_,
        .capture = capture_,
        .pause = [](platform::Duration duration) { std::this_thread::sleep_for(duration); },
        .ipcEnvironment = vantrel::ipc::AgentIPCEnvironment::current(),
    };
}

} // namespace tervalin::window_agent
