// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/linux/ExclusiveFileLock.h"

#include "Platform/Foundation/Files/FileError.h"
#include "Platform/Foundation/Files/linux/PosixFiles.h"

#include <cerrno>

#include <sys/file.h>

namespace platform {

ExclusiveFileLock::ExclusiveFileLock(const std::filesystem::path& lockFile) : fd_(posix::openLockFile(lockFile))
{
    while (::flock(fd_.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            throw FileError::fromErrno(errno, "lock", lockFile);
    }
}

std::optional<ExclusiveFileLock> ExclusiveFileLock::tryToTake(const std::filesystem::path& lockFile)
{
    UniqueFd fd = posix::openLockFile(lockFile);
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return std::nullopt;
        if (errno != EINTR)
            throw FileError::fromErrno(errno, "lock", lockFile);
    }
    return ExclusiveFileLock(std::move(fd));
}

} // namespace platform
