// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the tests find programs and files of the build. The build passes
// each path relative to its own folder, and it is resolved here from the
// running program: an absolute path in a compiler definition would differ
// from one clone's folder to the next and keep ccache from sharing the
// compiled tests between clones. Force-included (-include) by the targets
// whose definitions use it (tervalin_path_definitions in CMake).

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <string>

namespace tervalin::testing {

// The build folder: the nearest folder above the running program that
// holds CMakeCache.txt.
inline const std::filesystem::path& buildFolder()
{
    static const std::filesystem::path folder = [] {
        std::error_code error;
        auto program = std::filesystem::read_symlink("/proc/self/exe", error);
        for (auto candidate = program.parent_path(); !error && candidate.has_relative_path();
             candidate = candidate.parent_path()) {
            if (std::filesystem::exists(candidate / "CMakeCache.txt"))
                return candidate;
        }
        std::cerr << "No build folder holding CMakeCache.txt above " << program << '\n';
        std::abort();
    }();
    return folder;
}

// The path, relative to the build folder, made absolute; the text lives as
// long as the program.
inline const char* builtPath(const char* relativeToBuild)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> resolved;
    const std::lock_guard lock(mutex);
    auto [entry, added] = resolved.try_emplace(relativeToBuild);
    if (added) {
        // "." names the build folder itself, without a closing slash.
        auto path = (buildFolder() / relativeToBuild).lexically_normal();
        entry->second = (path.has_filename() ? path : path.parent_path()).string();
    }
    return entry->second.c_str();
}

} // namespace tervalin::testing
