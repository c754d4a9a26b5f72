// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/UpdateController.h"

#include "Tervalin/App/VantrelRuntime.h"

namespace tervalin::app {

// Construction itself starts the updater, so each instance made starts it again.
UpdateController::UpdateController(platform::Updater& updater, VantrelRuntime& runtime) : updater_(updater)
{
    // The callback keeps a reference, so the runtime must outlive it.
    updater_.start([&runtime] { runtime.model().stopAndUnregisterAgents(); });
}

} // namespace tervalin::app
