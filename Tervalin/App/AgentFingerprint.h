// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/AppBundle.h"

#include "Platform/Foundation/Files/FileManager.h"

#include <string>
#include <string_view>

namespace tervalin::app {

// "<name>:<size in bytes>:<modification time in seconds since 1970, with its
// fraction>" of the agent application's executable, or "<name>:missing"
// when it is not in the bundle or cannot be examined.
std::string agentExecutableFingerprint(std::string_view appName, const AppBundle& bundle,
                                       const platform::FileManager& files);

// Changes whenever the application's build or an agent executable changes:
// the bundle version, then the input agent's and the window agent's
// executable fingerprints, joined with "|".
std::string agentBundleFingerprint(const AppBundle& bundle, const platform::FileManager& files);

} // namespace tervalin::app
