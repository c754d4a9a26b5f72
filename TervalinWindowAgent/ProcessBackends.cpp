#include "TervalinWindowAgent/ProcessBackends.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"

namespace tervalin::window_agent {

ProcessBackends::ProcessBackends(platform::ThreadScheduler& scheduler)
    : scheduler_(scheduler), fileManager_(std::make_shared<platform::LinuxFileManager>()),
      notify_(platform::userRuntimeDirectory()), trust_(std::make_shared<platform::SimProcessTrust>(true, true)),
      desktop_(trust_)
{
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
        .displays = desktop_.displays(),
        .ipcEnvironment = vantrel::ipc::AgentIPCEnvironment::current(),
    };
}

} // namespace tervalin::window_agent
