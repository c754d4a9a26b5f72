// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/ApplicationLauncher.h"
#include "Platform/Desktop/x11/X11ApplicationControl.h"
#include "Platform/Desktop/x11/X11RunningApplications.h"

#include <memory>

namespace platform {

// Starts the applications of an X session by their desktop-entry id.
//
// An application that runs and has a window is reopened: that window is
// brought back (X11ApplicationControl::activate), and the arguments are not
// used, as a running application takes no new arguments. Otherwise its
// entry is started as the desktop starts it (startDesktopEntry: in a
// terminal when it asks for one, over D-Bus when it is activated there),
// with the arguments after everything its Exec line names. Every member may
// be called from any thread; a start blocks the calling thread until the
// program runs.
class X11ApplicationLauncher final : public ApplicationLauncher {
public:
    X11ApplicationLauncher(std::shared_ptr<X11RunningApplications> applications,
                           std::shared_ptr<X11ApplicationControl> control);

    // The entry with the id "<bundleIdentifier>.desktop" in the XDG data
    // directories; its location is the entry's file.
    std::optional<InstalledApplication> applicationWithBundleIdentifier(
        std::string_view bundleIdentifier) const override;
    void openApplication(const InstalledApplication& application, std::vector<std::string> arguments,
                         Completion completion) override;

private:
    const std::shared_ptr<X11RunningApplications> applications_;
    const std::shared_ptr<X11ApplicationControl> control_;
};

} // namespace platform
