// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/FileSearch/FileSearch.h"

#include <map>
#include <mutex>
#include <vector>

namespace platform {

// A file search a test scripts: for each query (matched exactly) the items
// it finds, answered `delay` after the request, as a slow index or walk
// would. The request's filter and limit apply as they do to a real search;
// every query asked is recorded.
class SimFileSearch final : public FileSearch {
public:
    explicit SimFileSearch(std::filesystem::path home = "/home/user") : home_(std::move(home)) {}

    Subscription search(FileSearchRequest request, std::shared_ptr<Queue> queue, Completion done) override;

    // Items whose paths lie in home (`home` / a relative path).
    void script(std::string query, std::vector<FoundFile> found);
    void setDelay(Duration delay);
    std::vector<std::string> queries() const;
    const std::filesystem::path& home() const { return home_; }

private:
    const std::filesystem::path home_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<FoundFile>> scripted_;
    Duration delay_{};
    std::vector<std::string> queries_;
};

} // namespace platform
