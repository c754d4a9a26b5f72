// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/linux/ExclusiveFileLock.h"

#include "Platform/Foundation/Files/FileError.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>

namespace platform {

ExclusiveFileLock::ExclusiveFileLock(const std::filesystem::path& lockFile)
    : fd_(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
{
    if (!fd_.isOpen())
        throw FileError::fromErrno(errno, "open lock", lockFile);
    while (::flock(fd_.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            throw FileError::fromErrno(errno, "lock", lockFile);
    }
}

} // namespace platform
