// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/AppBackends.h"
#include "Tervalin/App/EarlierVersionFiles.h"

#include "Platform/Desktop/linux/DesktopSettingsPanes.h"
#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Observation/NotificationCenter.h"
#include "Platform/Foundation/Process/ProcessRunner.h"
#include "Platform/Launch/LaunchControl.h"
#include "Platform/Notify/linux/LinuxNotify.h"

#include <memory>

namespace platform {
class KeyboardFreeze;
class WindowManagerKeys;
} // namespace platform

namespace tervalin::app {

// The one place where the application process chooses its platform
// backends: the real files, defaults, notifications, permissions and agent
// services of the Linux session, and the launcher it is given. Each lives as
// long as the process.
class AppProcessBackends {
public:
    // A launcher of none is one that finds no agent; the preferences are
    // those of `places`. Throws platform::RuntimeDirectoryError or
    // platform::NotifyError when the session's runtime directory or
    // notifications cannot be set up, and FileError when there is no
    // configuration directory.
    AppProcessBackends(platform::Scheduler& scheduler, std::unique_ptr<platform::LaunchControl> launch,
                       const ApplicationFilePlaces& places);
    AppProcessBackends(const AppProcessBackends&) = delete;
    AppProcessBackends& operator=(const AppProcessBackends&) = delete;

    // The session's launcher for the agents of the program folder: the
    // service manager when one answers, otherwise the built-in one. Asks the
    // service manager with a child process: call it off the main thread.
    // None when the application does not run from a program folder.
    static std::unique_ptr<platform::LaunchControl> sessionLaunchControl();

    AppBackends backends();
    // The desktop's own values that the application set aside, in its state
    // folder.
    platform::Defaults& desktopOriginals() { return desktopOriginals_; }

    // The key bindings of the X session's window manager, which it leaves to
    // the switcher and the snap keys; none on the simulated desktop
    // (TERVALIN_DESKTOP=sim) or when no X display answers.
    static std::unique_ptr<platform::WindowManagerKeys> windowManagerKeys(std::shared_ptr<platform::FileManager> files);
    // Whether the X session's keyboard still reaches the programs; none on
    // the simulated desktop or when no X display answers.
    static std::shared_ptr<platform::KeyboardFreeze> keyboardFreeze();

private:
    platform::Scheduler& scheduler_;
    std::shared_ptr<platform::FileManager> files_;
    std::shared_ptr<platform::ProcessRunner> runner_;
    platform::LinuxNotify notify_;
    platform::NotificationCenter center_;
    platform::Defaults defaults_;
    platform::Defaults desktopOriginals_;
    std::unique_ptr<platform::LaunchControl> launch_;
    platform::DesktopSettingsPanes settingsPanes_;
};

} // namespace tervalin::app
