// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace platform {

class X11Connection;

// The name the window manager that runs on the display gives itself, by
// EWMH's supporting-WM check window; none when none runs.
std::optional<std::string> x11WindowManagerName(X11Connection& connection);

// Whether the window manager that runs is openbox.
bool x11OpenboxRuns(X11Connection& connection);

} // namespace platform
