// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Launch/LaunchAgentDescription.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The desktop session's own way of starting programs at login: one desktop
// entry per program in $XDG_CONFIG_HOME/autostart, named "<name>.desktop".
class AutostartEntries {
public:
    // `folder` is normally defaultFolder().
    AutostartEntries(std::filesystem::path folder, std::shared_ptr<FileManager> files);

    static std::filesystem::path defaultFolder(const FileManager& files);

    std::filesystem::path entryPath(std::string_view name) const;
    bool exists(std::string_view name) const;
    // The entry exists and the desktop starts it (see
    // autostartEntryEnabled).
    bool isEnabled(std::string_view name) const;
    // None when there is no such entry or it cannot be read.
    std::optional<std::string> read(std::string_view name) const;
    // Throws FileError. An entry that already reads so is left as it is; an
    // entry that is a link stays one (writeTargetOf).
    void write(std::string_view name, std::string_view text);
    // False when there was nothing to remove; throws FileError for any other
    // failure.
    bool remove(std::string_view name);

private:
    std::filesystem::path folder_;
    std::shared_ptr<FileManager> files_;
};

// The entry that starts the agent's program, with nothing but the program on
// its command line. Throws LaunchError for a program path that a desktop
// entry cannot hold (a line break).
std::string autostartEntryText(const LaunchAgentDescription& agent);

// Whether the desktop starts an autostart entry of this text: not when the
// user turned it off in the desktop's settings for programs started at
// login, which write Hidden=true or X-GNOME-Autostart-enabled=false (or
// the X-<desktop>-Autostart-enabled key of another desktop) into the entry.
bool autostartEntryEnabled(std::string_view text);

// The entry that starts a login item's program with `arguments`, named
// `name` and shown with the icon its identifier names. Throws LaunchError
// for a program path or an argument that a desktop entry cannot hold (a
// line break).
std::string loginItemEntryText(std::string_view identifier, std::string_view name,
                               const std::filesystem::path& program, const std::vector<std::string>& arguments);

// Login items as autostart entries, for the launchers that keep them so.
// Both throw LaunchError. Registering writes the whole entry, so an entry
// the user had turned off is on again.
void registerLoginItem(AutostartEntries& entries, std::string_view identifier, std::string_view name,
                       const std::filesystem::path& program, const std::vector<std::string>& arguments);
void unregisterLoginItem(AutostartEntries& entries, std::string_view identifier);

// One argument of a desktop entry's Exec key: quoted, with the characters
// the desktop-entry format reserves escaped, and escaped once more as the value of
// a string key.
std::string desktopEntryExecArgument(std::string_view argument);

} // namespace platform
