// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/linux/SharedFileLock.h"

#include "Platform/Foundation/Files/FileError.h"
#include "Platform/Foundation/Files/linux/PosixFiles.h"

#include <cerrno>

#include <sys/file.h>

namespace platform {

// Takes a shared flock on the descriptor from openLockFile, waiting while it is blocked and
// retrying after a signal. If locking fails, the already built `fd_` closes itself.
SharedFileLock::SharedFileLock(const std::filesystem::path& lockFile) : fd_(posix::openLockFile(lockFile))
{
    while (::flock(fd_.get(), LOCK_SH) != 0) {
        if (errno != EINTR)
            throw FileError::fromErrno(errno, "lock", lockFile);
    }
}

} // namespace platform
