// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/HeldRecordingFile.h"

#include "Platform/Foundation/Files/FileError.h"

#include <cerrno>

namespace platform {

namespace {

// A sweep that finds the new file empty, before its lock is taken, removes
// it; the next try makes it again.
constexpr int lockAttempts = 3;

} // namespace

HeldRecordingFile::HeldRecordingFile(const std::filesystem::path& path) : path_(path), lock_(lockFileAt(path)) {}

ExclusiveFileLock HeldRecordingFile::lockFileAt(const std::filesystem::path& path)
{
    for (int attempt = 1;; ++attempt) {
        ExclusiveFileLock lock(path);
        if (lock.isAt(path))
            return lock;
        if (attempt == lockAttempts)
            throw FileError::fromErrno(ENOENT, "lock", path);
    }
}

} // namespace platform
