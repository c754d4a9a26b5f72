// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>

#include <sys/types.h>

namespace platform {

// Where a change of another program's file goes, and with which
// permissions.
struct FileWriteTarget {
    std::filesystem::path path;
    mode_t mode = 0644;
};

// As the programs that own such files write them: a file that is a link
// (into a folder of dotfiles, say) stays one, and the change goes to the
// file it names, with that file's own permissions. A file not there yet is
// written where it is named, with `newMode`, its folder made private to the
// user first. Throws FileError.
FileWriteTarget writeTargetOf(FileManager& files, const std::filesystem::path& file, mode_t newMode);

} // namespace platform
