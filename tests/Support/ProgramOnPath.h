// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace tervalin::testing {

// Whether `program` is an executable in one of the folders of $PATH, the
// way a test tells whether a third-party tool it needs is installed.
inline bool isOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream directories(path ? path : "/usr/bin:/bin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        if (!directory.empty() && ::access((std::filesystem::path(directory) / program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

} // namespace tervalin::testing
