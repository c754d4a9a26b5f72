// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/FileSearch/FileSearch.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

// Turns the paths a source reports, one at a time, into the items of an
// answer: a path that is not UTF-8 text, that no longer leads anywhere,
// whose item lies outside home once its links are resolved, that was
// listed already by another form of its path, or that the request does not
// accept is passed over; the rest are described as the desktop shows them,
// until the limit is reached. Reads the file system: one search thread.
class FoundFileCollector {
public:
    // `home`: canonical.
    FoundFileCollector(std::filesystem::path home, const FileSearchRequest& request);

    // False once the answer is full.
    bool offer(const std::filesystem::path& path);
    bool isFull() const { return found_.size() >= limit_; }
    std::vector<FoundFile> take() { return std::move(found_); }

private:
    const std::filesystem::path home_;
    const std::size_t limit_;
    const std::function<bool(const std::filesystem::path&)> accepts_;
    std::set<std::filesystem::path> seen_;
    std::vector<FoundFile> found_;
};

// The item at a canonical path as the desktop shows it: GIO's display
// name, whether it is a folder, and the description of its type judged by
// its name alone (no file is opened for it); nothing when nothing is there.
std::optional<FoundFile> describeFoundFile(const std::filesystem::path& path);

} // namespace platform
