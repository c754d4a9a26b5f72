// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/FileSearch/FileSearch.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The user's home searched by file name as the desktop allows: through its
// file index over D-Bus (Tracker 3 or LocalSearch) when one runs on the
// session bus and answers, else by a breadth-first walk of home (HomeWalk).
// Either way the search ends at its deadline with what it found by then.
// Searches run one at a time on a queue of their own; a cancelled one stops
// at its next step, so the next keystroke's search does not wait for it.
class DesktopFileSearch final : public FileSearch {
public:
    struct Options {
        // Empty: $HOME.
        std::filesystem::path home{};
        // The session bus's D-Bus address; empty: the user's.
        std::string sessionBusAddress{};
        // The file index's bus names, asked in order; empty: walk always.
        std::vector<std::string> indexNames{};
        Duration deadline = seconds(1.0);
    };
    // Options with the standard index names.
    static Options standardOptions();

    DesktopFileSearch(Scheduler& scheduler, Options options);
    ~DesktopFileSearch() override;
    DesktopFileSearch(const DesktopFileSearch&) = delete;
    DesktopFileSearch& operator=(const DesktopFileSearch&) = delete;

    Subscription search(FileSearchRequest request, std::shared_ptr<Queue> queue, Completion done) override;

private:
    struct State;

    std::shared_ptr<State> state_;
};

} // namespace platform
