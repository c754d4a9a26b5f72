// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vantrel::core {

// Where one of the files the programs share is: a fixed path, or a rule
// applied afresh at every use (AppGroupConfig's: an earlier version's folder
// while it is still in place, else the XDG folder), so that a program that
// runs while the application moves the earlier folder follows the move.
class SharedFileLocation {
public:
    // The lock file a write holds shared from the moment it looks for its
    // place until it has written there, which the application holds alone
    // while it moves the earlier folder; none while nothing can move.
    using MoveLock = std::function<std::optional<std::filesystem::path>()>;

    // A fixed place; left implicit, since a path names one.
    SharedFileLocation(std::filesystem::path fixed);
    explicit SharedFileLocation(std::function<std::filesystem::path()> locate, MoveLock moveLock = {});

    std::filesystem::path path() const { return locate_(); }

    // The file's bytes. When nothing is there it looks once more, in case
    // the folder moved between the look and the read; the read's FileError
    // is thrown otherwise.
    std::string read(const platform::FileManager& files) const;

    // Calls `write` with the file's path once its folder exists. A missing
    // folder is made where the rule points at that moment, so a folder the
    // application has just moved away is never made again; a write that
    // finds the folder gone under it is made once more at the new place.
    // Under the move's lock, a write is made before a move begins or after
    // it has ended, never between the move's copy and its removal of the
    // earlier folder, where it would be lost; a lock that cannot be taken
    // does not keep the file from being written. Throws what `write` or the
    // folder's creation throws.
    void write(platform::FileManager& files, const std::function<void(const std::filesystem::path&)>& write) const;

private:
    std::function<std::filesystem::path()> locate_;
    MoveLock moveLock_;
};

} // namespace vantrel::core
