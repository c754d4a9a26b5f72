// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include <sys/types.h>

namespace platform::testing {

// A file system of a few pages of its own (a tmpfs), for a test that fills a
// disk up. A child process mounts it in a mount namespace of its own, so
// that nothing else on the machine sees it, and holds it until the disk
// goes; the test reaches it through that child's root. Needs root.
class SmallDisk {
public:
    // Mounted over `folder`, which must exist, with room for `bytes`.
    SmallDisk(const std::filesystem::path& folder, std::size_t bytes);
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk();

    bool mounted() const { return mounted_; }
    // The disk's top folder, as this process reaches it.
    std::filesystem::path path() const { return path_; }

    // Writes a file of `name` until the disk holds no byte more; answers
    // whether the disk then refused with ENOSPC.
    bool fill(const std::string& name) const;

private:
    pid_t child_ = -1;
    int hold_ = -1;
    bool mounted_ = false;
    std::filesystem::path path_;
};

} // namespace platform::testing
