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

// What stands in for code signing: an identifier names a program at a fixed
// place inside the installed bundle, and the developer team becomes "the
// same bundle as this process". A peer meets a requirement when it runs, as
// the same user, the very file that an allowed identifier names inside our
// own bundle, and nobody else can write to that bundle (see
// platform::ipc::PeerRequirement for the checks).
//
//   com.caldremon.tervalin             Contents/MacOS/Tervalin
//   com.caldremon.tervalin.InputAgent  Contents/Library/LoginItems/TervalinInputAgent.app/Contents/MacOS/TervalinInputAgent
//   com.caldremon.tervalin.WindowAgent Contents/Library/LoginItems/TervalinWindowAgent.app/Contents/MacOS/TervalinWindowAgent
//
// all relative to the bundle root, the "Tervalin.app" directory.
namespace VantrelCodeSigning {

using ProgramTable = std::map<std::string, std::filesystem::path, std::less<>>;

// The table above.
const ProgramTable& bundlePrograms();

// The requirement that admits exactly the programs the identifiers name
// inside `bundleRoot`. Unknown identifiers name nothing; an empty list, or
// no bundle root, admits nobody.
platform::ipc::PeerRequirement peerRequirement(const std::vector<std::string>& identifiers,
                                               const std::optional<std::filesystem::path>& bundleRoot,
                                               const ProgramTable& programs = bundlePrograms());

// The bundle root of an executable that sits at one of the table's places;
// none for a program outside any bundle.
std::optional<std::filesystem::path> bundleRootOf(const std::filesystem::path& executable,
                                                  const ProgramTable& programs = bundlePrograms());

// The bundle this process was started from, found through /proc/self/exe.
std::optional<std::filesystem::path> installedBundleRoot();

} // namespace VantrelCodeSigning

} // namespace vantrel::ipc
