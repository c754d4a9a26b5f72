// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Launcher/LauncherRecords.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
struct DesktopEntrySnapshot;
}

namespace tervalin::app {

// The launcher's catalogue as one reading of the desktop's applications
// gives it, sorted by name in the user's language without regard to case,
// with each entry's name and identifier folded for the search.
//
// Listed: every installed application whose entry lets menus show it (not
// NoDisplay, not hidden from this desktop by OnlyShowIn or NotShowIn, its
// TryExec program present); never this system's own application or its
// agents, nor an entry whose name and id speak of an uninstaller, a helper
// or a crash reporter. The application that opens folders (the alias
// `finderID` stands for it) appears by its own entry even when that entry
// hides from menus, or, when that entry is a folder opener hidden from
// menus beside the program's own menu entry, by that one; other file
// managers installed beside it are not listed then. Each application is
// listed once: of entries that start the same program under the same name,
// the first by id. The Trash appears always, as "Trash".
struct LauncherCatalogueScan {
    static constexpr std::string_view finderID = "com.apple.finder";

    // Folded for the search: the name, and the bundle identifier (empty
    // when the entry has none).
    struct Keys {
        std::string name;
        std::string bundleID;
        bool operator==(const Keys&) const = default;
    };

    std::vector<LauncherAppRecord> records;
    std::vector<Keys> keys;

    static LauncherCatalogueScan read(const platform::DesktopEntrySnapshot& snapshot,
                                      const std::filesystem::path& trashFolder);
};

} // namespace tervalin::app
