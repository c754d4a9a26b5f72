// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AppInstallation.h"

namespace tervalin::app::testing {

// The application and the agents this build made: what the end-to-end tests
// install. A test that links the library these come from is built after the
// programs.
AppInstallation::Programs builtPrograms();

} // namespace tervalin::app::testing
