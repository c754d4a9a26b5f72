// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

// Which file a program's path names at one moment, as far as telling the file
// a process runs from the one an upgrade put in its place goes (a new file
// renamed over the old name, or one written again): its device and inode,
// and, since a file system hands the inode of a removed file to a later
// one, its size and modification time.
struct ProgramFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    // Nanoseconds since 1970.
    std::int64_t modified = 0;

    friend bool operator==(const ProgramFileIdentity&, const ProgramFileIdentity&) = default;
};

// The regular file at `path`, symbolic links followed, so that
// /proc/self/exe gives the file this process runs, also once an upgrade has
// replaced it; none when there is no such file. Reads the disk: never on a
// main thread.
std::optional<ProgramFileIdentity> programFileIdentity(const std::filesystem::path& path);

} // namespace platform
