#include "TervalinInputAgent/ProcessBackends.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"

namespace tervalin::input_agent {

ProcessBackends::ProcessBackends(platform::ThreadScheduler& scheduler)
    : scheduler_(scheduler), fileManager_(std::make_shared<platform::LinuxFileManager>()),
      notify_(platform::userRuntimeDirectory()), trust_(std::make_shared<platform::SimProcessTrust>(true, true)),
      input_(trust_), accessibility_(trust_, workspace_)
{
}

InputAgentBackends ProcessBackends::backends()
{
    auto environment = vantrel::ipc::AgentIPCEnvironment::current();
    auto windowAgentLines = windowAgentClients(environment);
    return InputAgentBackends{scheduler_,   fileManager_,    notify_, input_, workspace_, *trust_,
                              accessibility_, windowServer_, dock_,   hid_,   wakeNotices_, displays_,
                              std::move(environment), std::move(windowAgentLines)};
}

} // namespace tervalin::input_agent
