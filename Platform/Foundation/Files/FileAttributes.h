// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstdint>

#include <sys/types.h>

namespace platform {

enum class FileType { regular, directory, symbolicLink, other };

// What one lstat() tells about an item; a symbolic link describes itself.
struct FileAttributes {
    FileType type = FileType::regular;
    std::uint64_t size = 0;
    // Permission bits including set-id and sticky bits (mask 07777).
    mode_t permissions = 0;
    uid_t owner = 0;
    WallTime modificationTime{};

    friend bool operator==(const FileAttributes&, const FileAttributes&) = default;
};

} // namespace platform
