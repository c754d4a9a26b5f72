#include "VantrelIPC/AgentIPCEnvironment.h"

#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/IPC/ServiceSocket.h"

namespace vantrel::ipc {

AgentIPCEnvironment AgentIPCEnvironment::current()
{
    AgentIPCEnvironment environment;
    environment.runtimeDirectory = platform::userRuntimeDirectory();
    environment.bundleRoot = VantrelCodeSigning::installedBundleRoot();
    return environment;
}

std::filesystem::path AgentIPCEnvironment::socketPath(std::string_view machServiceName) const
{
    return platform::ipc::serviceSocketPath(runtimeDirectory, machServiceName);
}

platform::ipc::PeerRequirement AgentIPCEnvironment::requirement(const std::vector<std::string>& identifiers) const
{
    return VantrelCodeSigning::peerRequirement(identifiers, bundleRoot, programs);
}

} // namespace vantrel::ipc
