// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Launcher/LauncherRecords.h"
#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace platform {
struct FoundFile;
}

namespace tervalin::app {

class VantrelSettingsModel;
struct LauncherServices;

// The launcher's search of the files in home, published as the settings
// model's launcherFiles. Typing is debounced (0.18 s after the last
// keystroke); a query of fewer than 2 characters, or a search switched off
// (launcher.searchFiles), clears the results at once and searches nothing.
// Each request or clear cancels the search before it, whose answer then
// never lands. Main queue only.
class LauncherFileSearch {
public:
    static constexpr platform::Duration debounce = platform::seconds(0.18);
    static constexpr std::size_t resultLimit = 12;
    static constexpr std::size_t shortestQuery = 2;

    LauncherFileSearch(VantrelSettingsModel& model, LauncherServices& services);
    ~LauncherFileSearch();
    LauncherFileSearch(const LauncherFileSearch&) = delete;
    LauncherFileSearch& operator=(const LauncherFileSearch&) = delete;

    void searchLauncherFiles(std::string_view query);
    void clearLauncherFileSearch();
    // A search is waiting for its debounce or for its answer.
    bool isSearching() const { return pending_.isValid() && !pending_.isCancelled(); }

private:
    void cancel();
    void start(std::string query, std::uint64_t generation);

    VantrelSettingsModel& model_;
    LauncherServices& services_;
    std::shared_ptr<platform::Queue> mainQueue_;
    // The debounce, then the search; each request makes a new generation,
    // and only the current generation's answer lands.
    platform::WorkItem pending_;
    platform::Subscription search_;
    std::uint64_t generation_ = 0;
    Lifetime lifetime_;
};

// Whether a found item may be listed, by its path inside home: not hidden,
// in no hidden folder, and in none of the folders that tools fill
// ("node_modules", "__pycache__", "CMakeFiles"). A folder's name alone, such
// as "Library", never keeps the user's own files out.
bool isLauncherFileCandidate(const std::filesystem::path& insideHome);

// The record of a found item: its kind is "Folder" for a folder, else the
// description of its type, else "File".
LauncherFileRecord launcherFileRecord(const platform::FoundFile& found);

} // namespace tervalin::app
