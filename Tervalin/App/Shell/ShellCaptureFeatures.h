// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Shell/ShellFeatures.h"

namespace tervalin::app {

class VantrelAppCoordinator;
class VantrelRuntime;

// The screenshot menu's captures, the last screenshot and the recordings go
// through the coordinator, as the input agent's capture keys do, on the
// runtime's model; `runtime` is read at each use, once the start made it.
void offerCapturesThroughTheCoordinator(ShellFeatures& features, VantrelAppCoordinator& coordinator,
                                        VantrelRuntime* const& runtime);

} // namespace tervalin::app
