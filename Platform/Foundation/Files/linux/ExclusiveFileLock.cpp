// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/linux/ExclusiveFileLock.h"

#include "Platform/Foundation/Files/FileError.h"
#include "Platform/Foundation/Files/linux/PosixFiles.h"

#include <cerrno>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Takes a flock on an opened lock file, either waiting for it or giving up at once, and keeps the
// descriptor that carries the lock. The later checks and syncs go through that descriptor, so they
// concern the file that was locked even if its path names another one by then.
ExclusiveFileLock::ExclusiveFileLock(const std::filesystem::path& lockFile)
    : fd_(posix::openLockFile(lockFile)), lockFile_(lockFile)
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
    return ExclusiveFileLock(std::move(fd), lockFile);
}

bool ExclusiveFileLock::isAt(const std::filesystem::path& path) const
{
    // Device and inode together identify a file. lstat does not follow links, so a symbolic link
    // at `path` answers false, as does a missing path.
    struct stat held{};
    struct stat named{};
    return ::fstat(fd_.get(), &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

void ExclusiveFileLock::syncData() const
{
    while (::fdatasync(fd_.get()) != 0) {
        if (errno != EINTR)
            throw FileError::fromErrno(errno, "fdatasync", lockFile_);
    }
}

} // namespace platform
