// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/AppProgramFolder.h"

#include "Platform/Foundation/Files/FileManager.h"

#include <string>
#include <string_view>

namespace tervalin::app {

// "<name>:<size in bytes>:<modification time in seconds since 1970, with its
// fraction>" of the agent's program, or "<name>:missing" when it is not in
// the program folder or cannot be examined.
std::string agentExecutableFingerprint(std::string_view programName, const AppProgramFolder& folder,
                                       const platform::FileManager& files);

// Changes whenever the application's build or an agent's program changes:
// the build version compiled into the application, then the input agent's
// and the window agent's fingerprints, joined with "|".
std::string agentBundleFingerprint(const AppProgramFolder& folder, const platform::FileManager& files);

} // namespace tervalin::app
