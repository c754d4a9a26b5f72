// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/FileWriteTarget.h"

namespace platform {

// Picks the target by whether the file exists through its links; a dangling link counts as absent,
// so its own path comes back with newMode.
FileWriteTarget writeTargetOf(FileManager& files, const std::filesystem::path& file, mode_t newMode)
{
    if (!files.fileExists(file)) {
        files.createDirectory(file.parent_path(), true, 0700);
        return {file, newMode};
    }
    const std::filesystem::path target = files.realpath(file);
    return {target, static_cast<mode_t>(files.attributes(target).permissions & 07777)};
}

} // namespace platform
