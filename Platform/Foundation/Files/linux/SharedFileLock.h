// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/linux/UniqueFd.h"

#include <filesystem>

namespace platform {

// A shared advisory lock (flock) on a lock file, held from construction
// until destruction: any number of holders have it at once, and none while
// someone holds the file with ExclusiveFileLock, which in turn waits for
// them. Waits while such a holder has it. The lock file is created when
// missing (mode 0600) and left in place. Throws FileError when it cannot be
// opened or locked.
class SharedFileLock {
public:
    explicit SharedFileLock(const std::filesystem::path& lockFile);
    SharedFileLock(const SharedFileLock&) = delete;
    SharedFileLock& operator=(const SharedFileLock&) = delete;
    // Closing the descriptor lets the lock go.
    ~SharedFileLock() = default;

private:
    UniqueFd fd_;
};

} // namespace platform
