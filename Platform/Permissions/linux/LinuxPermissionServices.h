// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"
#include "Platform/Foundation/Process/ProcessRunner.h"
#include "Platform/Permissions/PermissionServices.h"
#include "Platform/Permissions/linux/X11CaptureWatch.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// Permissions as an X11 session has them. Screen capture is granted when the
// display answers a get-image of its root window, asked on a thread of its
// own (X11CaptureWatch) so that no caller waits on the X server; nothing on
// X11 can prompt for it, so a request only asks the thread to check again. Settings pane URLs open the
// desktop's settings program where one is known (see settingsProgramFor) and
// otherwise open nothing, which is logged.
class LinuxPermissionServices final : public PermissionServices {
public:
    struct Environment {
        std::string display;        // DISPLAY; empty: no display
        std::string currentDesktop; // XDG_CURRENT_DESKTOP
        std::string searchPath;     // PATH
    };
    // Starts a program without waiting for it to end.
    using Launcher = std::function<void(ProcessSpec)>;

    LinuxPermissionServices(Environment environment, Launcher launcher);

    // The environment of this process.
    static Environment processEnvironment();
    // Runs each program on a detached thread of its own through `runner`,
    // since a settings program lives as long as the user keeps it open.
    static Launcher detachedLauncher(std::shared_ptr<ProcessRunner> runner);

    bool preflightScreenCaptureAccess() override;
    bool requestScreenCaptureAccess() override;
    void openSettingsURL(const std::string& url) override;

private:
    const Environment environment_;
    const Launcher launcher_;
    // None without a display.
    std::unique_ptr<X11CaptureWatch> captureWatch_;
    const Logger logger_{"com.caldremon.tervalin.platform", "permissions"};
};

} // namespace platform
