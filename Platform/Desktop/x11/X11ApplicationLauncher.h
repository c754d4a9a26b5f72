// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/ApplicationLauncher.h"
#include "Platform/Desktop/x11/X11ApplicationControl.h"
#include "Platform/Desktop/x11/X11RunningApplications.h"
#include "Platform/Foundation/Process/ProcessRunner.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class ProcessWatch;
class SerialQueueThread;

// Starts the applications of an X session by their desktop-entry id.
//
// An application that runs and has a window is reopened: that window is
// brought back (X11ApplicationControl::activate), and the arguments are not
// used, as a running application takes no new arguments. Otherwise the
// entry's Exec line becomes an argument vector (desktopEntryCommand) with the
// arguments after it, started in a session of its own in the entry's
// working directory, never through a shell and never waited for; its end is
// collected later so it leaves no zombie. Every member may be called from
// any thread.
class X11ApplicationLauncher final : public ApplicationLauncher {
public:
    static constexpr Duration reapInterval = std::chrono::seconds(5);

    X11ApplicationLauncher(std::shared_ptr<X11RunningApplications> applications,
                           std::shared_ptr<X11ApplicationControl> control, std::shared_ptr<ProcessRunner> runner);
    ~X11ApplicationLauncher() override;
    X11ApplicationLauncher(const X11ApplicationLauncher&) = delete;
    X11ApplicationLauncher& operator=(const X11ApplicationLauncher&) = delete;

    // The entry with the id "<bundleIdentifier>.desktop" in the XDG data
    // directories; its location is the entry's file.
    std::optional<InstalledApplication> applicationWithBundleIdentifier(
        std::string_view bundleIdentifier) const override;
    void openApplication(const InstalledApplication& application, std::vector<std::string> arguments,
                         Completion completion) override;

private:
    // Collects the started programs that ended; keeps looking while any run.
    void reap();

    const std::shared_ptr<X11RunningApplications> applications_;
    const std::shared_ptr<X11ApplicationControl> control_;
    const std::shared_ptr<ProcessRunner> runner_;
    std::shared_ptr<SerialQueueThread> reaper_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<ProcessWatch>> started_;
    bool reaping_ = false;
};

} // namespace platform
