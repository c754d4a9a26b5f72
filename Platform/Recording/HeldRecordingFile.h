// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/linux/ExclusiveFileLock.h"

#include <filesystem>

namespace platform {

// The file a recording writes, held for as long as it is written: an
// exclusive lock (flock) on the file itself, by which the start-up sweep of
// any running copy tells a recording still being made from one that an
// ended run left. The lock goes with the holder, or with the process
// however it ends, so a crash leaves the file free to be offered.
class HeldRecordingFile {
public:
    // Creates the file (mode 0600) when missing and locks it. Throws
    // FileError when it cannot.
    explicit HeldRecordingFile(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return path_; }

private:
    static ExclusiveFileLock lockFileAt(const std::filesystem::path& path);

    std::filesystem::path path_;
    ExclusiveFileLock lock_;
};

} // namespace platform
