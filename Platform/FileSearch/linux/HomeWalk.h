// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// A breadth-first walk of a home folder for items whose names contain a
// text, without regard to case: the shallowest first, so the items a user
// keeps at hand come before those buried deep. It never enters hidden
// folders (".git" among them), "node_modules", folders reached through a
// link, or folders on another file system (a mounted drive, a network
// share), and passes over items whose names are not UTF-8 text, folders
// included. It ends when `visit` returns false, at the deadline, or once
// `cancelled` is set. Reads the file system: one search thread.
struct HomeWalk {
    using Clock = std::chrono::steady_clock;

    std::filesystem::path home;
    // Not empty.
    std::string query;
    Clock::time_point deadline;
    const std::atomic<bool>* cancelled = nullptr;

    // Whether the walk went through the whole home.
    bool run(const std::function<bool(const std::filesystem::path& item)>& visit) const;
};

} // namespace platform
