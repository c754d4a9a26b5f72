// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DesktopOpenResult.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace platform {

// Shows files and folders in the user's file manager. Neither call ever
// opens, runs or launches the item itself, whatever it is: a reveal shows the
// item selected in its folder, and only a folder is opened. Each call
// answers once on `queue` (`done` may be empty) and may come from any
// thread; the desktop is asked off the caller's thread.
class FileReveal {
public:
    using Completion = std::function<void(const DesktopOpenResult&)>;

    virtual ~FileReveal() = default;

    // `item` is an absolute path of a file or folder.
    virtual void revealFile(const std::filesystem::path& item, std::shared_ptr<Queue> queue, Completion done) = 0;
    // Refuses, opening nothing, when `folder` is not a folder.
    virtual void openFolder(const std::filesystem::path& folder, std::shared_ptr<Queue> queue,
                            Completion done) = 0;
};

} // namespace platform
