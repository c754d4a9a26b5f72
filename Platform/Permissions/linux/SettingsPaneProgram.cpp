// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Permissions/linux/SettingsPaneProgram.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Turns a privacy pane URL into a process description, or into nothing. The URL prefix and the
// desktop list are checked first, and only then are the search path's directories looked through
// on disk.
constexpr std::string_view privacyPanePrefix = "x-apple.systempreferences:com.apple.preference.security?Privacy_";

bool isExecutableFile(const std::string& path)
{
    struct stat status {};
    // The regular-file test is needed because access also accepts directories with the execute
    // bit; stat follows symbolic links, so a link to a program passes.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

bool desktopListContains(std::string_view list, std::string_view wanted)
{
    while (!list.empty()) {
        const auto colon = list.find(':');
        // Whole entries are compared, case included: "ubuntu:GNOME" is tested as "ubuntu", then as
        // "GNOME". With no colon left, substr takes the rest.
        if (list.substr(0, colon) == wanted)
            return true;
        if (colon == std::string_view::npos)
            break;
        list.remove_prefix(colon + 1);
    }
    return false;
}

std::optional<std::string> findExecutable(std::string_view name, std::string_view searchPath)
{
    while (!searchPath.empty()) {
        const auto colon = searchPath.find(':');
        const auto directory = searchPath.substr(0, colon);
        // An empty entry means the working directory, which is never a place
        // to pick a settings program from.
        if (!directory.empty()) {
            std::string candidate(directory);
            candidate += '/';
            candidate += name;
            if (isExecutableFile(candidate))
                return candidate;
        }
        // Must stop here: npos + 1 wraps to 0, so nothing would be removed and the loop would
        // never end.
        if (colon == std::string_view::npos)
            break;
        searchPath.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

std::optional<ProcessSpec> settingsProgramFor(std::string_view url, std::string_view currentDesktop,
                                              std::string_view searchPath)
{
    // Whatever follows the prefix is ignored, so every privacy pane leads to the same panel.
    if (!url.starts_with(privacyPanePrefix) || !desktopListContains(currentDesktop, "GNOME"))
        return std::nullopt;
    auto program = findExecutable("gnome-control-center", searchPath);
    if (!program)
        return std::nullopt;
    ProcessSpec spec;
    spec.executable = *program;
    spec.arguments = {"privacy"};
    spec.output = StreamMode::null;
    spec.error = StreamMode::null;
    return spec;
}

} // namespace platform
