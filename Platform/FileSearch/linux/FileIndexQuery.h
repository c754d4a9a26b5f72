// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Asks the desktop's file index (Tracker 3, now LocalSearch) on the session
// bus for the files and folders under home whose names contain a text,
// without regard to case: a SPARQL query on nfo:fileName whose texts are
// passed as bound parameters, never written into the query. The answer is
// read from a pipe the index writes to, under a deadline and a size cap;
// each row is decoded on its own and a row cut off at the end is dropped.
struct FileIndexQuery {
    using Clock = std::chrono::steady_clock;
    // The index's names, newest first.
    static const std::vector<std::string>& standardNames();
    // Bytes read of an answer at most.
    static constexpr std::size_t answerCap = 512 * 1024;

    GDBusConnection* bus = nullptr;
    std::vector<std::string> names = standardNames();
    std::filesystem::path home;
    std::string query;
    // Rows asked for at most.
    std::size_t rowLimit = 200;
    Clock::time_point deadline;
    const std::atomic<bool>* cancelled = nullptr;

    // The paths the index found, in its order; nothing when no index runs
    // or it did not answer (an error, or nothing by the deadline).
    std::optional<std::vector<std::filesystem::path>> run() const;
};

} // namespace platform
