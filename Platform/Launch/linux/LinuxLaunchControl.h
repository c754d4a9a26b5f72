// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Process/ProcessRunner.h"
#include "Platform/Launch/LaunchAgentDescription.h"
#include "Platform/Launch/LaunchControl.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace platform {

// The session's launcher for `agents`, whose programs are in the program
// folder at `programFolder`: the systemd user manager when one answers,
// otherwise the built-in detached launcher with its job records in
// `runtimeDirectory`. Asks the manager with a child process, so it is made
// off the main thread. Throws FileError when the built-in launcher's folder
// cannot be made private.
std::unique_ptr<LaunchControl> makeLinuxLaunchControl(const std::filesystem::path& programFolder,
                                                      std::vector<LaunchAgentDescription> agents,
                                                      const std::filesystem::path& runtimeDirectory,
                                                      std::shared_ptr<FileManager> files,
                                                      std::shared_ptr<ProcessRunner> runner);

} // namespace platform
