// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Process/ProcessRunner.h"
#include "Platform/Foundation/Process/ProcessSpec.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Whether the colon-separated desktop list `currentDesktop`
// (XDG_CURRENT_DESKTOP, such as "ubuntu:GNOME") names `desktop`.
bool desktopListContains(std::string_view currentDesktop, std::string_view desktop);

// The first executable file named `name` in the directories of `searchPath`
// (PATH).
std::optional<std::string> findExecutable(std::string_view name, std::string_view searchPath);

// Starts a program without waiting for it to end.
using ProgramLauncher = std::function<void(ProcessSpec)>;

// Runs each program on a detached thread of its own through `runner`, since
// a desktop program such as its settings lives as long as the user keeps it
// open; one that cannot start is logged.
ProgramLauncher detachedProgramLauncher(std::shared_ptr<ProcessRunner> runner);

} // namespace platform
