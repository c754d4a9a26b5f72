// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>
#include <string_view>

namespace platform {

// Tervalin's own folder in each of the user's base directories, chosen by
// what a file is. Every program of the system (the application, the agents,
// the file managers' extension) finds its files through these, so they all
// agree; nothing is created by asking. The sockets' folder in the session's
// runtime directory carries the same name (RuntimeDirectory).
struct ApplicationFolders {
    static constexpr std::string_view name = "tervalin";

    // Settings: config.json and its copies, the preferences.
    static std::filesystem::path settings(const FileManager& files) { return files.configDirectory() / name; }
    // What the system must remember between runs that is no setting: the
    // run-time pause, the desktop's own values that it changed and must put
    // back, the logs of the agents it started.
    static std::filesystem::path state(const FileManager& files) { return files.stateDirectory() / name; }
    // The user's histories: clipboard and screenshots.
    static std::filesystem::path data(const FileManager& files) { return files.dataDirectory() / name; }
    // Unfinished work, such as a recording being written.
    static std::filesystem::path cache(const FileManager& files) { return files.cacheDirectory() / name; }
};

} // namespace platform
