// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace platform::testing {

// A fresh directory that is removed again with everything in it.
class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tervalin-programs-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TemporaryDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // A file named `name` in this directory with the given permission bits.
    std::filesystem::path addFile(const std::string& name, std::filesystem::perms permissions) const
    {
        const auto file = path_ / name;
        std::ofstream(file) << "#!/bin/true\n";
        std::filesystem::permissions(file, permissions);
        return file;
    }

private:
    std::filesystem::path path_;
};

} // namespace platform::testing
