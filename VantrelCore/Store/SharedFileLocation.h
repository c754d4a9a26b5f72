// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>
#include <functional>
#include <string>

namespace vantrel::core {

// Where one of the files the programs share is: a fixed path, or a rule
// applied afresh at every use (AppGroupConfig's: an earlier version's folder
// while it is still in place, else the XDG folder), so that a program that
// runs while the application moves the earlier folder follows the move.
class SharedFileLocation {
public:
    // A fixed place; left implicit, since a path names one.
    SharedFileLocation(std::filesystem::path fixed);
    explicit SharedFileLocation(std::function<std::filesystem::path()> locate);

    std::filesystem::path path() const { return locate_(); }

    // The file's bytes. When nothing is there it looks once more, in case
    // the folder moved between the look and the read; the read's FileError
    // is thrown otherwise.
    std::string read(const platform::FileManager& files) const;

    // Calls `write` with the file's path once its folder exists. A missing
    // folder is made where the rule points at that moment, so a folder the
    // application has just moved away is never made again; a write that
    // finds the folder gone under it is made once more at the new place.
    // Throws what `write` or the folder's creation throws.
    void write(platform::FileManager& files, const std::function<void(const std::filesystem::path&)>& write) const;

private:
    std::function<std::filesystem::path()> locate_;
};

} // namespace vantrel::core
