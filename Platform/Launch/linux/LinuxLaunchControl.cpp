// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Launch/linux/LinuxLaunchControl.h"

#include "Platform/Launch/linux/DetachedLaunchControl.h"
#include "Platform/Launch/linux/SystemdLaunchControl.h"

namespace platform {

// Picks the launcher by asking once whether a systemd user manager answers; the choice holds for
// the life of the returned object. The probe borrows `runner`, so it has to come before the
// pointer is moved into either launcher. `programFolder` matters only to the systemd launcher,
// `runtimeDirectory` only to the detached one.
std::unique_ptr<LaunchControl> makeLinuxLaunchControl(const std::filesystem::path& programFolder,
                                                      std::vector<LaunchAgentDescription> agents,
                                                      const std::filesystem::path& runtimeDirectory,
                                                      std::shared_ptr<FileManager> files,
                                                      std::shared_ptr<ProcessRunner> runner)
{
    if (SystemdLaunchControl::userManagerAnswers(*runner))
        return std::make_unique<SystemdLaunchControl>(programFolder, std::move(agents), std::move(files),
                                                      std::move(runner));
    return std::make_unique<DetachedLaunchControl>(std::move(agents), runtimeDirectory, std::move(files),
                                                   std::move(runner));
}

} // namespace platform
