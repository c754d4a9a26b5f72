// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <map>

namespace tervalin::app {

// The files an item is handed to the phone service in. Copied texts may be
// secrets, so they go into a folder of the user's own runtime directory
// (0700, refused when someone else owns it or others may enter it), each
// file made new (never an existing one or a link) with mode 0600, and
// deleted ten minutes after the hand-over, once the service has long read
// it. What an earlier run left behind is removed when the folder is first
// used. Main thread only.
class PhoneShareFiles {
public:
    static constexpr platform::Duration keepFor = platform::seconds(600);

    // `folder`: normally userRuntimeDirectory() / "share".
    PhoneShareFiles(platform::Scheduler& scheduler, std::filesystem::path folder);
    ~PhoneShareFiles();
    PhoneShareFiles(const PhoneShareFiles&) = delete;
    PhoneShareFiles& operator=(const PhoneShareFiles&) = delete;

    // "clip-<UUID>.png" or "clip-<UUID>.txt" holding `bytes`, deleted after
    // keepFor; none when the folder is unsafe or the file cannot be written.
    std::optional<std::filesystem::path> write(std::string_view bytes, std::string_view extension);

    // Deletes every "clip-" file an earlier run left in the folder (once per
    // run; the first write does it too); nothing when the folder is unsafe.
    void sweepLeftovers() { prepareFolder(); }

    const std::filesystem::path& folder() const { return folder_; }

private:
    bool prepareFolder();
    void sweep();
    void forget(const std::filesystem::path& file);

    platform::Scheduler& scheduler_;
    std::filesystem::path folder_;
    bool swept_ = false;
    std::map<std::filesystem::path, platform::WorkItem> deletions_;
};

} // namespace tervalin::app
