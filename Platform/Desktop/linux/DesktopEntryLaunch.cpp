// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/DesktopEntryLaunch.h"

#include "Platform/DBus/linux/GioBus.h"
#include "Platform/Foundation/Process/linux/ChildSignals.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>
#include <string_view>

#include <unistd.h>

namespace platform {

namespace {

constexpr const char* entryGroup = "Desktop Entry";

struct KeyFileRelease {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileRelease>;
using Entry = std::unique_ptr<GDesktopAppInfo, GObjectRelease>;

// Between fork and exec, in the started program: async-signal-safe only.
void prepareChild(gpointer)
{
    child_signals::restoreInChild();
    ::setsid();
}

void noteProcess(GDesktopAppInfo*, GPid pid, gpointer started)
{
    // An entry that takes one file at a time runs once per file: the first
    // stands for them.
    auto& process = *static_cast<std::optional<pid_t>*>(started);
    if (!process)
        process = pid;
}

DesktopEntryStart failed(std::string why) { return {false, std::nullopt, std::move(why), false}; }

DesktopEntryStart noCommand(const std::filesystem::path& location)
{
    return {false, std::nullopt, "The entry " + location.string() + " names no command", true};
}

bool namesCommand(GDesktopAppInfo* entry)
{
    const char* command = g_app_info_get_commandline(G_APP_INFO(entry));
    return command != nullptr && *command != '\0';
}

// `argument` written for an Exec line, so that it reaches the program as
// it is: in double quotes, with ", `, $ and \ escaped and % doubled.
std::string quotedExecArgument(const std::string& argument)
{
    constexpr std::string_view escaped = "\"`$\\";
    std::string quoted = "\"";
    for (const char c : argument) {
        if (escaped.find(c) != std::string_view::npos)
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    return quoted + "\"";
}

// The entry as its file says, its Exec line extended by `arguments`;
// nothing, with `failure` set, when it cannot be read or names no command.
Entry entryWithArguments(const std::filesystem::path& location, const std::vector<std::string>& arguments,
                         DesktopEntryStart& failure)
{
    KeyFile file(g_key_file_new());
    GError* error = nullptr;
    if (!g_key_file_load_from_file(file.get(), location.c_str(), G_KEY_FILE_KEEP_TRANSLATIONS, &error)) {
        failure = failed(takeGioError(error));
        return nullptr;
    }
    gchar* exec = g_key_file_get_string(file.get(), entryGroup, "Exec", nullptr);
    if (exec == nullptr || *exec == '\0') {
        g_free(exec);
        failure = noCommand(location);
        return nullptr;
    }
    std::string extended(exec);
    g_free(exec);
    for (const std::string& argument : arguments)
        extended += " " + quotedExecArgument(argument);
    g_key_file_set_string(file.get(), entryGroup, "Exec", extended.c_str());
    // Arguments are for a program: the bus's activation would drop them.
    g_key_file_remove_key(file.get(), entryGroup, "DBusActivatable", nullptr);
    Entry entry(g_desktop_app_info_new_from_keyfile(file.get()));
    if (!entry)
        failure = failed("The entry " + location.string() + " cannot be started");
    return entry;
}

} // namespace

DesktopEntryStart startDesktopEntry(GDesktopAppInfo* entry, const std::vector<std::string>& uris)
{
    GList* list = nullptr;
    for (auto uri = uris.rbegin(); uri != uris.rend(); ++uri)
        list = g_list_prepend(list, const_cast<char*>(uri->c_str()));
    std::optional<pid_t> process;
    GError* error = nullptr;
    const auto flags =
        static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    const gboolean launched = g_desktop_app_info_launch_uris_as_manager(entry, list, nullptr, flags, prepareChild,
                                                                        nullptr, noteProcess, &process, &error);
    g_list_free(list);
    if (!launched)
        return failed(takeGioError(error));
    return {true, process, {}, false};
}

DesktopEntryStart startDesktopEntry(const std::filesystem::path& location, const std::vector<std::string>& uris,
                                    const std::vector<std::string>& arguments)
{
    if (!arguments.empty()) {
        DesktopEntryStart failure;
        const Entry entry = entryWithArguments(location, arguments, failure);
        return entry ? startDesktopEntry(entry.get(), uris) : failure;
    }
    const Entry entry(g_desktop_app_info_new_from_filename(location.c_str()));
    if (!entry)
        return failed("The entry " + location.string() + " cannot be started");
    // Without a command only the bus can start it.
    if (!namesCommand(entry.get()) && !g_desktop_app_info_get_boolean(entry.get(), "DBusActivatable"))
        return noCommand(location);
    return startDesktopEntry(entry.get(), uris);
}

} // namespace platform
