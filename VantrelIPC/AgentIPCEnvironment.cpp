// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelIPC/AgentIPCEnvironment.h"

#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/IPC/ServiceSocket.h"

#include <string>

namespace vantrel::ipc {

namespace {

// What every service name carries and a socket's name leaves out.
constexpr std::string_view servicePrefix = "com.caldremon.tervalin.";
constexpr std::string_view serviceSuffix = ".xpc";

} // namespace

AgentIPCEnvironment AgentIPCEnvironment::current()
{
    // The third member, `programs`, keeps its default from the header, the table of
    // peerPrograms().
    AgentIPCEnvironment environment;
    environment.runtimeDirectory = platform::userRuntimeDirectory();
    environment.programFolder = VantrelCodeSigning::installedProgramFolder();
    return environment;
}

std::filesystem::path AgentIPCEnvironment::socketPath(std::string_view machServiceName) const
{
    std::string_view name = machServiceName;
    // Each end is cut only where it is present, so a name without them is used whole.
    // "com.caldremon.tervalin.input-agent.xpc" becomes "input-agent" here and "input-agent.socket"
    // below.
    if (name.starts_with(servicePrefix))
        name.remove_prefix(servicePrefix.size());
    if (name.ends_with(serviceSuffix))
        name.remove_suffix(serviceSuffix.size());
    return platform::ipc::serviceSocketPath(runtimeDirectory, std::string(name) + ".socket");
}

platform::ipc::PeerRequirement AgentIPCEnvironment::requirement(const std::vector<std::string>& identifiers) const
{
    // Listeners and clients both get their requirement from this call, so both ends judge a peer
    // by the same folder and program table.
    return VantrelCodeSigning::peerRequirement(identifiers, programFolder, programs);
}

} // namespace vantrel::ipc
