// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Bundle/InfoDictionary.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "VantrelIPC/VantrelCodeSigning.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::ipc {

// Where this process's agent services live and who it is: the directory of
// the services' sockets and the bundle the process was installed in. Every
// listener and client takes its socket path and its peer requirement from
// here.
struct AgentIPCEnvironment {
    std::filesystem::path runtimeDirectory;
    // None when this process does not run from an installed bundle; then no
    // peer meets any requirement and nothing is admitted or dialled.
    std::optional<std::filesystem::path> bundleRoot;
    VantrelCodeSigning::ProgramTable programs = VantrelCodeSigning::bundlePrograms();

    // The user's runtime directory (made private if needed) and the bundle
    // of /proc/self/exe. Throws platform::RuntimeDirectoryError when the
    // runtime directory is unusable.
    static AgentIPCEnvironment current();

    // <runtime folder>/<name>.socket, the name being the service's without
    // the application's prefix and the ".xpc" ending: input-agent.socket.
    std::filesystem::path socketPath(std::string_view machServiceName) const;
    platform::ipc::PeerRequirement requirement(const std::vector<std::string>& identifiers) const;

    // The information dictionary (Contents/Info.plist) of the bundle of the
    // program `identifier` names in this installation; the empty dictionary
    // outside an installed bundle, for an unknown identifier, or when the
    // file cannot be read.
    platform::InfoDictionary infoDictionary(std::string_view identifier, const platform::FileManager& files) const;
};

} // namespace vantrel::ipc
