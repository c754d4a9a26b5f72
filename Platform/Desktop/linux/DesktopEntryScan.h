// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DesktopEntrySnapshot.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Reading the desktop entries of the XDG application folders into a
// snapshot: an application is installed when a desktop entry of its id
// ("org.gnome.Nautilus" for org.gnome.Nautilus.desktop, "kde-dolphin" for
// kde/dolphin.desktop) lies in one of the folders, the first folder that
// has one deciding. An entry marked Hidden is one the user deleted.
// Whatever keeps the reading from seeing an entry clearly (a folder it may
// not read, a link to a drive that is away, an entry that does not parse,
// as while a package manager rewrites it) is kept as unreadable instead of
// calling the application gone. Reads files: never on the main thread.
struct DesktopEntryScan {
    // The desktop-file id ("org.gnome.Nautilus.desktop") of the application
    // that opens a content type by default; nothing when none is set.
    using DefaultApplicationFinder = std::function<std::optional<std::string>(const std::string& contentType)>;

    // Highest precedence first.
    std::vector<std::filesystem::path> applicationFolders;
    // Identifiers that stand for whichever application opens a content
    // type, such as the file manager's identifier for "inode/directory".
    std::map<std::string, std::string, std::less<>> contentTypeAliases;
    DefaultApplicationFinder defaultApplicationFor;

    DesktopEntrySnapshot read() const;
    // The id of the desktop entry file at `location` when it describes an
    // application: inside an applications folder the id carries its
    // subfolders, joined by dashes; elsewhere it is the file's name.
    std::optional<std::string> identifierOfEntryFile(const std::filesystem::path& location) const;

    // $XDG_DATA_HOME/applications (~/.local/share/applications), then each
    // of $XDG_DATA_DIRS (/usr/local/share:/usr/share) with /applications.
    static std::vector<std::filesystem::path> standardApplicationFolders();
    // Where the default applications are chosen (mimeapps.list):
    // $XDG_CONFIG_HOME (~/.config), then each of $XDG_CONFIG_DIRS (/etc/xdg).
    static std::vector<std::filesystem::path> standardAssociationFolders();
    // The default application as GIO's MIME associations name it.
    static DefaultApplicationFinder gioDefaultApplication();
};

} // namespace platform
