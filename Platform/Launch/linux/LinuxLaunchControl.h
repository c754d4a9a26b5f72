// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Process/ProcessRunner.h"
#include "Platform/Launch/LaunchControl.h"

#include <filesystem>
#include <memory>

namespace platform {

// The session's launcher for the agents of the bundle at `bundleRoot`: the
// systemd user manager when one answers, otherwise the built-in detached
// launcher with its job records in `runtimeDirectory`. Asks the manager with
// a child process, so it is made off the main thread. Throws FileError when
// the built-in launcher's folder cannot be made private.
std::unique_ptr<LaunchControl> makeLinuxLaunchControl(const std::filesystem::path& bundleRoot,
                                                      const std::filesystem::path& runtimeDirectory,
                                                      std::shared_ptr<FileManager> files,
                                                      std::shared_ptr<ProcessRunner> runner);

} // namespace platform
