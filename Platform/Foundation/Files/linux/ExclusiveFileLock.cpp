// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/linux/ExclusiveFileLock.h"

#include "Platform/Foundation/Files/FileError.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>

namespace platform {

namespace {

UniqueFd openLockFile(const std::filesystem::path& lockFile)
{
    UniqueFd fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.isOpen())
        throw FileError::fromErrno(errno, "open lock", lockFile);
    return fd;
}

} // namespace

ExclusiveFileLock::ExclusiveFileLock(const std::filesystem::path& lockFile) : fd_(openLockFile(lockFile))
{
    while (::flock(fd_.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            throw FileError::fromErrno(errno, "lock", lockFile);
    }
}

std::optional<ExclusiveFileLock> ExclusiveFileLock::tryToTake(const std::filesystem::path& lockFile)
{
    UniqueFd fd = openLockFile(lockFile);
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return std::nullopt;
        if (errno != EINTR)
            throw FileError::fromErrno(errno, "lock", lockFile);
    }
    return ExclusiveFileLock(std::move(fd));
}

} // namespace platform
