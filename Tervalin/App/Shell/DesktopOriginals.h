// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Defaults/Defaults.h"

namespace tervalin::app {

// The desktop's own values that the dock switch and the window manager's
// shortcuts set aside are state (desktopOriginalsDomain). Earlier versions
// kept them among the preferences: each moves to `originals` once, a value already there winning, and leaves the
// preferences. A value that cannot be moved stays where it is and the log
// says why. Nothing happens when both are one store.
void moveDesktopOriginals(platform::Defaults& preferences, platform::Defaults& originals);

} // namespace tervalin::app
