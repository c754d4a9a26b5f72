// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelIPC/VantrelCodeSigning.h"

#include "VantrelIPC/ServiceNames.h"

#include <system_error>

namespace vantrel::ipc::VantrelCodeSigning {

const ProgramTable& bundlePrograms()
{
    static const ProgramTable table = {
        {std::string(VantrelPeerIdentifier::mainApp), "Contents/MacOS/Tervalin"},
        {std::string(VantrelPeerIdentifier::inputAgent),
         "Contents/Library/LoginItems/TervalinInputAgent.app/Contents/MacOS/TervalinInputAgent"},
        {std::string(VantrelPeerIdentifier::windowAgent),
         "Contents/Library/LoginItems/TervalinWindowAgent.app/Contents/MacOS/TervalinWindowAgent"},
    };
    return table;
}

platform::ipc::PeerRequirement peerRequirement(const std::vector<std::string>& identifiers,
                                               const std::optional<std::filesystem::path>& bundleRoot,
                                               const ProgramTable& programs)
{
    if (!bundleRoot)
        return {};
    std::vector<std::filesystem::path> allowed;
    for (const auto& identifier : identifiers) {
        if (const auto found = programs.find(identifier); found != programs.end())
            allowed.push_back(found->second);
    }
    if (allowed.empty())
        return {};
    return platform::ipc::PeerRequirement(*bundleRoot, std::move(allowed));
}

std::optional<std::filesystem::path> bundleRootOf(const std::filesystem::path& executable, const ProgramTable& programs)
{
    if (!executable.is_absolute())
        return std::nullopt;
    const std::string text = executable.lexically_normal().string();
    for (const auto& entry : programs) {
        const std::string suffix = "/" + entry.second.string();
        if (text.size() > suffix.size() + 1 && text.ends_with(suffix))
            return std::filesystem::path(text.substr(0, text.size() - suffix.size()));
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> installedBundleRoot()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    return bundleRootOf(executable);
}

} // namespace vantrel::ipc::VantrelCodeSigning
