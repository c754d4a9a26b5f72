// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Store/SharedFileLocation.h"

#include "VantrelCore/Store/MissingFile.h"

#include "Platform/Foundation/Files/linux/SharedFileLock.h"

#include <exception>
#include <utility>

namespace vantrel::core {

namespace fs = std::filesystem;

// Reads and writes a shared file whose folder may move while the program runs. The place comes
// from a callable asked at each use; after a missing-file failure it is asked again, and only a
// changed answer earns a second and last attempt. A fixed path becomes a callable with a constant
// answer, so its first failure is thrown.
SharedFileLocation::SharedFileLocation(fs::path fixed) : locate_([fixed = std::move(fixed)] { return fixed; }) {}

SharedFileLocation::SharedFileLocation(std::function<fs::path()> locate, MoveLock moveLock)
    : locate_(std::move(locate)), moveLock_(std::move(moveLock))
{
}

std::string SharedFileLocation::read(const platform::FileManager& files) const
{
    const fs::path first = path();
    try {
        return files.readFile(first);
    } catch (const platform::FileError& error) {
        if (!isMissingFileError(error))
            throw;
        const fs::path now = path();
        if (now == first)
            throw;
        return files.readFile(now);
    }
}

void SharedFileLocation::write(platform::FileManager& files,
                               const std::function<void(const fs::path&)>& write) const
{
    // Declared outside the try so that the lock lasts until the function returns, through both
    // attempts.
    std::optional<platform::SharedFileLock> againstTheMove;
    try {
        if (const auto lockFile = moveLock_ ? moveLock_() : std::nullopt)
            againstTheMove.emplace(*lockFile);
    } catch (const std::exception&) {
        // No runtime directory to hold the lock in: the write goes ahead
        // as before there was one.
    }
    fs::path target = path();
    if (!files.isDirectory(target.parent_path())) {
        // Asked again just before creating, since the folder may be missing because it moved after
        // the first look.
        target = path();
        files.createDirectory(target.parent_path(), true);
    }
    try {
        write(target);
    } catch (const platform::FileError& error) {
        if (!isMissingFileError(error))
            throw;
        const fs::path now = path();
        if (now == target)
            throw;
        files.createDirectory(now.parent_path(), true);
        // The callback starts over here with the new path, so it must tolerate running twice.
        write(now);
    }
}

} // namespace vantrel::core
