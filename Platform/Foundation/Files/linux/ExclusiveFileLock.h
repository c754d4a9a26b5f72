// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/linux/UniqueFd.h"

#include <filesystem>
#include <optional>
#include <utility>

namespace platform {

// An exclusive advisory lock (flock) on a lock file, held from construction
// until destruction. Waits while another holder, in this process or any
// other, has it. The lock file is created when missing (mode 0600) and left
// in place. Throws FileError when it cannot be opened or locked.
class ExclusiveFileLock {
public:
    explicit ExclusiveFileLock(const std::filesystem::path& lockFile);
    // The lock when nobody holds it, nothing (without waiting) when another
    // holder does. Throws FileError as the constructor does.
    static std::optional<ExclusiveFileLock> tryToTake(const std::filesystem::path& lockFile);
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock(ExclusiveFileLock&&) noexcept = default;
    ExclusiveFileLock& operator=(ExclusiveFileLock&&) noexcept = default;
    // Closing the descriptor lets the lock go.
    ~ExclusiveFileLock() = default;

    // Whether `path` still names the locked file. A lock on a file that is
    // itself the data (not a lock file beside it) can be taken on a file
    // that another holder removed meanwhile, and then guards nothing.
    bool isAt(const std::filesystem::path& path) const;
    // Writes the locked file's data to the disk (fdatasync), whoever wrote
    // it; throws FileError.
    void syncData() const;

private:
    ExclusiveFileLock(UniqueFd fd, std::filesystem::path lockFile) : fd_(std::move(fd)), lockFile_(std::move(lockFile))
    {
    }

    UniqueFd fd_;
    std::filesystem::path lockFile_;
};

} // namespace platform
