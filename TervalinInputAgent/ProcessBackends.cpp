#include "TervalinInputAgent/ProcessBackends.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"

namespace tervalin::input_agent {

ProcessBackends::ProcessBackends(platform::ThreadScheduler& scheduler)
    : scheduler_(scheduler), fileManager_(std::make_shared<platform::LinuxFileManager>()),
      notify_(platform::userRuntimeDirectory()), trust_(std::make_shared<platform::SimProcessTrust>(true, true)),
      input_(trust_)
{
}

InputAgentBackends ProcessBackends::backends()
{
    return InputAgentBackends{
        scheduler_, fileManager_, notify_, input_, workspace_, *trust_, vantrel::ipc::AgentIPCEnvironment::current()};
}

} // namespace tervalin::input_agent
