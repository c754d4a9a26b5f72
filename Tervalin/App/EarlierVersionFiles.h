// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tervalin::app {

// The application's own preferences (platform::Defaults): preferences.json
// in its settings folder.
inline constexpr std::string_view preferencesDomain = "preferences";
// The desktop's own values that the dock switch and the window manager's
// shortcuts set aside until they put them back: desktop-originals.json in
// the application's state folder.
inline constexpr std::string_view desktopOriginalsDomain = "desktop-originals";

// Where the application's own files are in use: their XDG folders, or the
// folder an earlier version left that could not be moved, which then stays
// in use (and is tried again at the next start), so nothing is lost.
struct ApplicationFilePlaces {
    std::filesystem::path preferencesFolder;
    std::string preferencesDomain;
    std::filesystem::path clipboardHistoryFolder;
    std::filesystem::path screenshotHistoryFolder;
};

struct EarlierVersionFiles {
    ApplicationFilePlaces places;
    // Whether a config.json came from an earlier folder: the agents load the
    // configuration again.
    bool configurationMoved = false;
};

// The application's first step, before anything opens these files: moves
// what an earlier version left in its folders to where the files now live
// (ApplicationFolders), each folder whole or not at all, and says in the
// log what it did. The shared configuration folder of the group container
// goes to the settings and state folders, the preferences of
// ~/.config/tervalin/defaults to preferences.json, the clipboard history and
// the screenshot history (Pelvarin/History) to the data folder. Only the
// application moves; the agents and the file managers' extension use an
// earlier folder while it is in place (AppGroupConfig), so whichever starts
// first, nothing blocks the move. The move holds `lockFile`
// (AppGroupConfig::moveLockFile) alone from its first look to its end: a
// second copy of the application started at once waits for the first and
// then finds nothing left to move, and a program writing a shared file,
// which holds it with others while an earlier folder is in place, writes
// either before the move, which then carries its write, or after it, at
// the new place. Throws FileError when there is no home directory or the
// lock cannot be taken.
EarlierVersionFiles moveEarlierVersionFiles(platform::FileManager& files, const std::filesystem::path& lockFile);

} // namespace tervalin::app
