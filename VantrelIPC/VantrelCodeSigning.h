// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/IPC/PeerRequirement.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::ipc {

// What stands in for code signing: an identifier names one program of the
// program folder, and the developer team becomes "the same program folder
// as this process". A peer meets a requirement when it runs, as the same
// user, the very file that an allowed identifier names inside our own
// program folder, and nobody else can write to that folder (see
// platform::ipc::PeerRequirement for the checks).
//
//   com.caldremon.tervalin             Tervalin
//   com.caldremon.tervalin.InputAgent  TervalinInputAgent
//   com.caldremon.tervalin.WindowAgent TervalinWindowAgent
//
// all in the program folder (platform::ProgramFolder): /usr/libexec/tervalin
// installed, build/<preset>/libexec/tervalin in a build tree.
namespace VantrelCodeSigning {

using ProgramTable = std::map<std::string, std::filesystem::path, std::less<>>;

// The table above.
const ProgramTable& peerPrograms();

// The requirement that admits exactly the programs the identifiers name
// inside `programFolder`. Unknown identifiers name nothing; an empty list,
// or no program folder, admits nobody.
platform::ipc::PeerRequirement peerRequirement(const std::vector<std::string>& identifiers,
                                               const std::optional<std::filesystem::path>& programFolder,
                                               const ProgramTable& programs = peerPrograms());

// The program folder this process was started from, found through
// /proc/self/exe; none when it runs none of Tervalin's programs.
std::optional<std::filesystem::path> installedProgramFolder();

} // namespace VantrelCodeSigning

} // namespace vantrel::ipc
