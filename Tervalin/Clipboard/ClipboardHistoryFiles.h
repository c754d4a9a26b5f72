// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace platform {
class FileManager;
}

namespace tervalin::app {

// Where the clipboard history lives: a folder readable by the user alone,
// normally the application's data folder ($XDG_DATA_HOME/tervalin), with
// the encrypted file and, from older versions, the plain one.
class ClipboardHistoryFiles {
public:
    static constexpr const char* encryptedName = "clipboard-history.enc";
    static constexpr const char* olderName = "clipboard-history.json";
    static constexpr const char* unreadablePrefix = "clipboard-history.enc.unreadable-";
    // Unreadable files kept aside; the oldest beyond these go.
    static constexpr std::size_t keptUnreadable = 3;

    // `folder` empty: the application's data folder.
    ClipboardHistoryFiles(platform::FileManager& files, std::filesystem::path folder)
        : files_(files), folder_(std::move(folder))
    {
    }

    // The folder, made (0700) when missing and closed to others when it was
    // open to them. A folder that cannot be made is not reported: reading
    // and writing in it then fail on their own.
    std::filesystem::path storageDirectory() const;
    std::filesystem::path encryptedFile() const { return storageDirectory() / encryptedName; }
    std::filesystem::path olderFile() const { return storageDirectory() / olderName; }

    // The whole file; nothing when it cannot be read.
    std::optional<std::string> read(const std::filesystem::path& file) const;
    bool exists(const std::filesystem::path& file) const;

    // Moves the encrypted file aside as "clipboard-history.enc.unreadable-"
    // and the UTC time (a number added when that name is taken), readable by
    // the user alone, keeping the newest three such files. True when no
    // encrypted file is left in the way.
    bool setAsideUnreadable(platform::WallTime now) const;

private:
    void removeOldUnreadable(const std::filesystem::path& folder) const;

    platform::FileManager& files_;
    std::filesystem::path folder_;
};

} // namespace tervalin::app
