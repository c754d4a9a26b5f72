// SPDX-License-Identifier: GPL-3.0-or-later
#include "BuiltPrograms.h"

namespace tervalin::app::testing {

// Fills the record by position: the application, the input agent, then the window agent.
AppInstallation::Programs builtPrograms()
{
    return {APPLICATION_PATH, INPUT_AGENT_PATH, WINDOW_AGENT_PROGRAM};
}

} // namespace tervalin::app::testing
