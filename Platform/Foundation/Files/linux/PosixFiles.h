// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/linux/UniqueFd.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

// Small building blocks of the Linux file manager. Functions returning int
// give 0 on success or the errno value, so the caller can name the step.
namespace platform::posix {

int writeAll(int fd, std::string_view bytes);
// Reads until `size` bytes are in `buffer` or the file ends; the count read,
// or -1 with errno set.
ssize_t readUpTo(int fd, char* buffer, std::size_t size);
// The target text of a symbolic link whose lstat size is `sizeHint`; throws
// FileError("read link", ...).
std::string readLinkTarget(const std::filesystem::path& link, off_t sizeHint);
// Names in a directory, without "." and "..", in the order the file system
// gives them; throws FileError("list directory", ...).
std::vector<std::string> directoryEntryNames(const std::filesystem::path& directory);
int fsyncDirectory(const std::filesystem::path& directory);
// The names of the item's own extended attributes (not a link's target's),
// sorted; throws FileError("list attributes", ...).
std::vector<std::string> extendedAttributeNames(const std::filesystem::path& path);

// The directory holding `path` ("." for a bare name).
std::filesystem::path parentDirectory(const std::filesystem::path& path);

// Creates a new, hidden file beside `target` with O_EXCL and `mode`;
// `created` receives its path. Returns the open descriptor or throws
// FileError("create temporary", ...).
UniqueFd createTemporarySibling(const std::filesystem::path& target, mode_t mode,
                                std::filesystem::path& created);
// Opens a lock file for flock, making it (0600) when missing; never follows
// a link. Throws FileError("open lock", ...).
UniqueFd openLockFile(const std::filesystem::path& lockFile);
// A fresh name beside `target` for a temporary item that will be renamed.
std::filesystem::path temporarySiblingPath(const std::filesystem::path& target);

// Removes a temporary item unless dismissed, so every early exit of a
// multi-step write cleans up after itself.
class TemporaryItem {
public:
    explicit TemporaryItem(std::filesystem::path path) : path_(std::move(path)) {}
    TemporaryItem(const TemporaryItem&) = delete;
    TemporaryItem& operator=(const TemporaryItem&) = delete;
    ~TemporaryItem();

    const std::filesystem::path& path() const { return path_; }
    void dismiss() { path_.clear(); }

private:
    std::filesystem::path path_;
};

} // namespace platform::posix
