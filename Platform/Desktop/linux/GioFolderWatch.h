// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace platform {

// Watches folders for anything that changes in them (an item added,
// removed, rewritten or renamed) through GIO's file monitors, which follow
// a folder that does not exist yet until it appears. The monitors live on
// a thread of the watch's own with its own GLib main context, so nothing
// depends on whichever event loop the program runs. `changed` runs on that
// thread with the item that changed; it should only hand the news on.
class GioFolderWatch {
public:
    explicit GioFolderWatch(std::function<void(const std::filesystem::path& item)> changed);
    // Stops the thread; `changed` is not called afterwards.
    ~GioFolderWatch();
    GioFolderWatch(const GioFolderWatch&) = delete;
    GioFolderWatch& operator=(const GioFolderWatch&) = delete;

    // Watches exactly these folders from now on (each one alone, not what
    // lies in its subfolders); returns once the monitors are in place. May
    // be called from any thread but the watch's own.
    void watch(std::vector<std::filesystem::path> folders);

private:
    struct State;

    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace platform
