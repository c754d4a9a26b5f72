// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11ApplicationLauncher.h"

#include "Platform/Desktop/linux/DesktopEntryLaunch.h"
#include "Platform/Foundation/Log/Logger.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace platform {

namespace {

// Finds installed desktop entries by identifier and opens them, preferring a process that already
// runs under the same identifier to a new start. The lookup goes through GIO and gives back the
// entry's file, which openApplication hands to startDesktopEntry as the location. Whichever way
// openApplication returns, it has called the completion once, on the calling thread: with nothing
// when the application was activated or started, with a message when it was not.
const Logger& launchLogger()
{
    static const Logger logger("com.caldremon.tervalin.platform", "desktop");
    return logger;
}

} // namespace

X11ApplicationLauncher::X11ApplicationLauncher(std::shared_ptr<X11RunningApplications> applications,
                                               std::shared_ptr<X11ApplicationControl> control)
    : applications_(std::move(applications)), control_(std::move(control))
{
}

std::optional<InstalledApplication> X11ApplicationLauncher::applicationWithBundleIdentifier(
    std::string_view bundleIdentifier) const
{
    // An id names an entry; it never leads anywhere else.
    if (bundleIdentifier.empty() || bundleIdentifier.find('/') != std::string_view::npos)
        return std::nullopt;
    // GIO wants the file-style id: "editor" is looked up as "editor.desktop".
    const std::string desktopId = std::string(bundleIdentifier) + ".desktop";
    GDesktopAppInfo* info = g_desktop_app_info_new(desktopId.c_str());
    if (info == nullptr)
        return std::nullopt;
    std::optional<InstalledApplication> found;
    if (const char* file = g_desktop_app_info_get_filename(info))
        found = InstalledApplication{std::string(bundleIdentifier), file};
    // The file name belongs to info, so the reference is held until the result has been built from
    // it.
    g_object_unref(info);
    return found;
}

void X11ApplicationLauncher::openApplication(const InstalledApplication& application,
                                             std::vector<std::string> arguments, Completion completion)
{
    // A process that cannot be activated is passed over for the next one with the same identifier;
    // when none can be, the entry is started below.
    for (const auto& running : applications_->all()) {
        if (running.bundleIdentifier == application.bundleIdentifier && control_->activate(running.processIdentifier)) {
            completion(std::nullopt);
            return;
        }
    }
    const DesktopEntryStart start = startDesktopEntry(application.location, {}, arguments);
    if (start.noCommand) {
        completion("The application " + application.bundleIdentifier + " has no command to start it with");
        return;
    }
    if (!start.started) {
        completion("Could not start " + application.bundleIdentifier + ": " + start.failure);
        return;
    }
    launchLogger().info("started " + application.bundleIdentifier
                        + (start.process ? " as process " + std::to_string(*start.process) : " over D-Bus"));
    completion(std::nullopt);
}

} // namespace platform
