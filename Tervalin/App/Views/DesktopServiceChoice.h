// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/ApplicationLookup.h"
#include "Platform/Desktop/DisplayList.h"
#include "Platform/Desktop/WindowServerList.h"
#include "Platform/Launch/LaunchControl.h"

#include <memory>

namespace platform {
class Scheduler;
}

namespace tervalin::app {

// The desktop's services that the application chooses once as it starts,
// by the desktop it runs on.

// The session's launcher for the agents of the program folder, or, outside
// one, one that knows no agent.
std::unique_ptr<platform::LaunchControl> chooseLaunchControl();

// Which applications are installed: the demo desktop's under
// TERVALIN_DESKTOP=sim, where the window agent shows that desktop, else the
// desktop entries, read off the main thread and kept up to date, the file
// manager's pin standing for whichever application opens folders.
std::unique_ptr<platform::ApplicationLookup> chooseApplicationLookup(platform::Scheduler& scheduler);

// The X session's window list, by which the strip tells another program's
// full-screen window; none on the simulated desktop or without a display.
// It is made at its first reading, on the strip's own queue: its connection
// and the applications' directory are made there, off the main thread.
std::shared_ptr<const platform::WindowServerList> chooseWindowServer();

// The displays with the room the desktop's panels leave, where the
// clipboard panel stays inside; none on the simulated desktop or without a
// display (the panel then goes by the screens Qt knows).
std::unique_ptr<platform::DisplayList> chooseDisplayList();

} // namespace tervalin::app
