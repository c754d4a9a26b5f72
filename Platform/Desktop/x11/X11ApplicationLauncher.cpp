// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11ApplicationLauncher.h"

#include "Platform/Desktop/x11/DesktopEntryCommand.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/Launch/linux/ProgramProcesses.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace platform {

namespace {

// What a start needs from the entry file.
struct EntryCommand {
    std::optional<std::vector<std::string>> argv;
    std::optional<std::filesystem::path> workingDirectory;
};

std::optional<std::string> infoText(const char* value)
{
    return value != nullptr && *value != '\0' ? std::optional<std::string>(value) : std::nullopt;
}

EntryCommand readEntry(const std::filesystem::path& location)
{
    EntryCommand command;
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(location.c_str());
    if (info == nullptr)
        return command;
    DesktopEntryFields fields;
    fields.name = infoText(g_app_info_get_name(G_APP_INFO(info))).value_or("");
    fields.location = location;
    if (gchar* icon = g_desktop_app_info_get_string(info, "Icon")) {
        fields.icon = infoText(icon);
        g_free(icon);
    }
    if (const auto exec = infoText(g_app_info_get_commandline(G_APP_INFO(info))))
        command.argv = desktopEntryCommand(*exec, fields);
    if (gchar* path = g_desktop_app_info_get_string(info, "Path")) {
        if (const auto directory = infoText(path))
            command.workingDirectory = *directory;
        g_free(path);
    }
    g_object_unref(info);
    return command;
}

} // namespace

X11ApplicationLauncher::X11ApplicationLauncher(std::shared_ptr<X11RunningApplications> applications,
                                               std::shared_ptr<X11ApplicationControl> control,
                                               std::shared_ptr<ProcessRunner> runner)
    : applications_(std::move(applications)), control_(std::move(control)), runner_(std::move(runner)),
      reaper_(std::make_shared<SerialQueueThread>("com.caldremon.tervalin.platform.x11-launcher"))
{
}

X11ApplicationLauncher::~X11ApplicationLauncher()
{
    reaper_->stop();
    for (const auto& process : started_)
        process->collectIfChild();
}

std::optional<InstalledApplication> X11ApplicationLauncher::applicationWithBundleIdentifier(
    std::string_view bundleIdentifier) const
{
    // An id names an entry; it never leads anywhere else.
    if (bundleIdentifier.empty() || bundleIdentifier.find('/') != std::string_view::npos)
        return std::nullopt;
    const std::string desktopId = std::string(bundleIdentifier) + ".desktop";
    GDesktopAppInfo* info = g_desktop_app_info_new(desktopId.c_str());
    if (info == nullptr)
        return std::nullopt;
    std::optional<InstalledApplication> found;
    if (const char* file = g_desktop_app_info_get_filename(info))
        found = InstalledApplication{std::string(bundleIdentifier), file};
    g_object_unref(info);
    return found;
}

void X11ApplicationLauncher::openApplication(const InstalledApplication& application,
                                             std::vector<std::string> arguments, Completion completion)
{
    for (const auto& running : applications_->all()) {
        if (running.bundleIdentifier == application.bundleIdentifier && control_->activate(running.processIdentifier)) {
            completion(std::nullopt);
            return;
        }
    }
    const auto entry = readEntry(application.location);
    if (!entry.argv) {
        completion("The application " + application.bundleIdentifier + " has no command to start it with");
        return;
    }
    ProcessSpec spec;
    spec.executable = entry.argv->front();
    spec.arguments.assign(entry.argv->begin() + 1, entry.argv->end());
    spec.arguments.insert(spec.arguments.end(), std::make_move_iterator(arguments.begin()),
                          std::make_move_iterator(arguments.end()));
    spec.output = StreamMode::null;
    spec.error = StreamMode::null;
    spec.workingDirectory = entry.workingDirectory;
    const auto start = runner_->startDetached(spec);
    if (!start.started) {
        completion("Could not start " + application.bundleIdentifier + ": " + start.launchError);
        return;
    }
    if (auto watch = ProcessWatch::open(start.pid)) {
        std::lock_guard lock(mutex_);
        started_.push_back(std::make_shared<ProcessWatch>(std::move(*watch)));
        if (!reaping_) {
            reaping_ = true;
            reaper_->asyncAfter(reapInterval, [this] { reap(); });
        }
    }
    completion(std::nullopt);
}

void X11ApplicationLauncher::reap()
{
    std::lock_guard lock(mutex_);
    std::erase_if(started_, [](const std::shared_ptr<ProcessWatch>& process) {
        if (!process->hasEnded())
            return false;
        process->collectIfChild();
        return true;
    });
    reaping_ = !started_.empty();
    if (reaping_)
        reaper_->asyncAfter(reapInterval, [this] { reap(); });
}

} // namespace platform
