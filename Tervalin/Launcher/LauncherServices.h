// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>

namespace platform {
class ApplicationLauncher;
class ApplicationLookup;
class DefaultHandlerOpener;
class FileSearch;
class Power;
class Scheduler;
} // namespace platform

namespace tervalin::app {

// What the launcher's model works with besides the settings model: the
// platform services, chosen once at process start or by a test. All of
// them outlive the launcher's model; the power backend is shared, since a
// power action that waits for the user's authorisation may outlive it.
struct LauncherServices {
    platform::Scheduler& scheduler;
    // The installed applications, read from memory; their changes are
    // announced.
    platform::ApplicationLookup& applications;
    // Starts an application, or brings a running one forward.
    platform::ApplicationLauncher& launcher;
    // Opens the Trash and files with the desktop's default applications.
    platform::DefaultHandlerOpener& opener;
    platform::FileSearch& fileSearch;
    std::shared_ptr<platform::Power> power;
    // The desktop's trash folder ($XDG_DATA_HOME/Trash).
    std::filesystem::path trashFolder;
};

} // namespace tervalin::app
