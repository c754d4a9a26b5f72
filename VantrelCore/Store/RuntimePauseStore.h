// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Store/SharedFileLocation.h"

#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace vantrel::core {

// The kill switch's state in runtime-pause.json (AppGroupConfig says where):
// the bare JSON literal true (paused) or false (running). The input agent
// saves it and then posts notificationName; the application and the window
// agent read it again when the notification arrives.
class RuntimePauseStore {
public:
    static constexpr std::string_view notificationName = "com.caldremon.tervalin.runtimePause.didChange";
    static constexpr std::string_view fileName = "runtime-pause.json";

    RuntimePauseStore(SharedFileLocation url, std::shared_ptr<platform::FileManager> fileManager);

    std::filesystem::path url() const { return url_.path(); }

    // False only when there is no file. A file that exists but cannot be
    // read or does not hold one JSON boolean reads as paused, so a damaged
    // file never silently re-enables input handling. Never throws.
    bool load() const;
    // Creates the folder and replaces the file atomically; the first failure
    // is thrown and leaves the previous file in place. Does not post.
    void save(bool paused) const;

private:
    SharedFileLocation url_;
    std::shared_ptr<platform::FileManager> fileManager_;
};

} // namespace vantrel::core
