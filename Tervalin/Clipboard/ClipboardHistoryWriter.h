// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Clipboard/ClipboardHistoryFiles.h"
#include "Tervalin/Clipboard/ClipboardItem.h"

#include "Platform/Crypto/SecretBytes.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class FileManager;
}

namespace tervalin::app {

// Writes the clipboard history's encrypted file on a queue of its own, so
// that the main thread, which draws the desktop, never waits on the disk
// while a save seals, writes, syncs and renames it. Writes run one at a time
// in the order they were handed over. Called on the main queue.
class ClipboardHistoryWriter {
public:
    // What one save writes, taken on the main queue. The items are the list
    // the history published, shared rather than copied: a published list is
    // never changed in place, so the writer reads it while the main thread
    // goes on publishing new ones.
    struct Snapshot {
        std::shared_ptr<const std::vector<ClipboardItem>> items;
        platform::SecretBytes key;
        // The unreadable file found at load goes aside, stamped with `now`,
        // once its replacement is whole.
        bool setAsideUnreadable = false;
        platform::WallTime now{};
    };

    ClipboardHistoryWriter(platform::Scheduler& scheduler, platform::FileManager& files, ClipboardHistoryFiles place);
    // The application is ending: the writes already handed over are finished
    // first, so no save is lost (the one wait on the disk, at quit).
    ~ClipboardHistoryWriter();
    ClipboardHistoryWriter(const ClipboardHistoryWriter&) = delete;
    ClipboardHistoryWriter& operator=(const ClipboardHistoryWriter&) = delete;

    // `done` hears on the main queue whether the file was written (and the
    // unreadable one set aside); a failure is logged.
    void write(Snapshot snapshot, std::function<void(bool written)> done);

private:
    static bool writeFile(platform::FileManager& files, const ClipboardHistoryFiles& place, const Snapshot& snapshot);

    platform::FileManager& files_;
    const ClipboardHistoryFiles place_;
    std::shared_ptr<platform::Queue> mainQueue_;
    std::shared_ptr<platform::Queue> queue_;
};

} // namespace tervalin::app
