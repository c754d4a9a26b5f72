// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include <sys/stat.h>

namespace platform::posix {

// Copies the item at `from` (whose lstat is `source`) to `destination`,
// which must not exist: a regular file with its content, permission bits,
// times and extended attributes (written through to disk), and its owner
// where this process may give it, a symbolic link as a link, a directory
// with everything below it (its entries synced to disk too). Other kinds of item are refused with ENOTSUP.
// Throws FileError naming the step; cleaning up a partial copy is the
// caller's.
void copyItemInto(const std::filesystem::path& from, const struct stat& source,
                  const std::filesystem::path& destination);

} // namespace platform::posix
