// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tervalin::app {

// One entry of the launcher's catalogue: an application, known by its
// desktop-entry id (the taskbar's pins use the same ids), or the Trash,
// known by its folder's path.
struct LauncherAppRecord {
    std::string id;
    std::string name;
    std::optional<std::string> bundleID;
    // The application's desktop entry, or the Trash folder.
    std::filesystem::path url;

    bool operator==(const LauncherAppRecord&) const = default;
};

// One file or folder the launcher's file search found inside home.
struct LauncherFileRecord {
    // Its path.
    std::string id;
    std::string name;
    // "Folder", the description of its type, or "File".
    std::string kind;
    std::filesystem::path url;

    bool operator==(const LauncherFileRecord&) const = default;
};

} // namespace tervalin::app
