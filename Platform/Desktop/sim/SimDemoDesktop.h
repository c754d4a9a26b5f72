#pragma once

#include "Platform/Desktop/sim/SimDesktop.h"

namespace platform {

// The demo desktop a program runs on when it is given the simulated one: a
// text editor with two windows in front, a web browser and a file manager
// with one window each, their menus, and a terminal that is installed but
// not running.
void populateDemoDesktop(SimDesktop& desktop);

} // namespace platform
