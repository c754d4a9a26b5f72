// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelIPC/VantrelCodeSigning.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::ipc {

// Where this process's agent services live and who it is: the directory of
// the services' sockets and the program folder the process runs from. Every
// listener and client takes its socket path and its peer requirement from
// here.
struct AgentIPCEnvironment {
    std::filesystem::path runtimeDirectory;
    // None when this process does not run from a program folder; then no
    // peer meets any requirement and nothing is admitted or dialled.
    std::optional<std::filesystem::path> programFolder;
    VantrelCodeSigning::ProgramTable programs = VantrelCodeSigning::peerPrograms();

    // The user's runtime directory (made private if needed) and the program
    // folder of /proc/self/exe. Throws platform::RuntimeDirectoryError when
    // the runtime directory is unusable.
    static AgentIPCEnvironment current();

    // <runtime folder>/<name>.socket, the name being the service's without
    // the application's prefix and the ".xpc" ending: input-agent.socket.
    std::filesystem::path socketPath(std::string_view machServiceName) const;
    platform::ipc::PeerRequirement requirement(const std::vector<std::string>& identifiers) const;
};

} // namespace vantrel::ipc
