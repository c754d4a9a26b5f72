// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelIPC/VantrelCodeSigning.h"

#include "VantrelIPC/ServiceNames.h"

#include "Platform/Foundation/ProgramFolder/ProgramFolder.h"

namespace vantrel::ipc::VantrelCodeSigning {

// Turns peer identifiers into a requirement on which program files may connect: the table maps
// each identifier to a program name, and peerRequirement collects the names it finds and ties them
// to one folder. The table is built on first use and shared by later calls.
const ProgramTable& peerPrograms()
{
    static const ProgramTable table = {
        {std::string(VantrelPeerIdentifier::mainApp), std::string(platform::ProgramFolder::application)},
        {std::string(VantrelPeerIdentifier::inputAgent), std::string(platform::ProgramFolder::inputAgent)},
        {std::string(VantrelPeerIdentifier::windowAgent), std::string(platform::ProgramFolder::windowAgent)},
    };
    return table;
}

platform::ipc::PeerRequirement peerRequirement(const std::vector<std::string>& identifiers,
                                               const std::optional<std::filesystem::path>& programFolder,
                                               const ProgramTable& programs)
{
    if (!programFolder)
        return {};
    std::vector<std::filesystem::path> allowed;
    for (const auto& identifier : identifiers) {
        // An unknown identifier is skipped without spoiling the others: one known and one unknown
        // name still admit the known program.
        if (const auto found = programs.find(identifier); found != programs.end())
            allowed.push_back(found->second);
    }
    // Reached with an empty list or with unknown names only.
    if (allowed.empty())
        return {};
    return platform::ipc::PeerRequirement(*programFolder, std::move(allowed));
}

std::optional<std::filesystem::path> installedProgramFolder() { return platform::ProgramFolder::ofThisProcess(); }

} // namespace vantrel::ipc::VantrelCodeSigning
