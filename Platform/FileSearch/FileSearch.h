// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One file or folder a search found, as the desktop shows it.
struct FoundFile {
    // Canonical: no link, no "." or "..", inside the home searched.
    std::filesystem::path path;
    // The name the desktop shows (always valid UTF-8).
    std::string displayName;
    bool isFolder = false;
    // The desktop's description of its type ("PNG image"); empty when the
    // type is unknown.
    std::string typeDescription;

    bool operator==(const FoundFile&) const = default;
};

struct FileSearchRequest {
    // Matched against names without regard to case; not empty.
    std::string query;
    std::size_t limit = 12;
    // Whether an item may be listed, given its path inside home (relative
    // to it); none: every item.
    std::function<bool(const std::filesystem::path& insideHome)> accepts;
};

// Finds files and folders inside the user's home whose names contain a
// text. Every answer lies inside home once links are resolved, and lists an
// item once. Any thread.
class FileSearch {
public:
    using Completion = std::function<void(std::vector<FoundFile>)>;

    virtual ~FileSearch() = default;

    // Searches off the caller's thread and answers once on `queue`, at most
    // `limit` items in the order found; never after the returned
    // subscription was cancelled or released, which also stops the work.
    [[nodiscard]] virtual Subscription search(FileSearchRequest request, std::shared_ptr<Queue> queue,
                                              Completion done) = 0;
};

} // namespace platform
