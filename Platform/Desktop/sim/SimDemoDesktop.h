// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/sim/SimApplicationLookup.h"
#include "Platform/Desktop/sim/SimDesktop.h"

namespace platform {

// The demo desktop a program runs on when it is given the simulated one: a
// text editor with two windows in front, a web browser and a file manager
// with one window each, their menus, and a terminal that is installed but
// not running.
void populateDemoDesktop(SimDesktop& desktop);

// The demo desktop's installed applications, for a process that looks them
// up without running the desktop itself; the file manager also answers to
// the identifier that stands for whichever application opens folders.
void populateDemoApplications(SimApplicationLookup& applications);

} // namespace platform
