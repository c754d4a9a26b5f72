// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/linux/ExclusiveFileLock.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace platform {

// The file a recording writes, held for as long as it is written: an
// exclusive lock (flock) on the file itself, by which the start-up sweep of
// any running copy tells a recording still being made from one that an
// ended run left. The lock goes with the holder, or with the process
// however it ends, so a crash leaves the file free to be offered.
//
// What the writer hands the file stays in memory until the system writes
// it out, which a power cut never lets happen: kept synced, the file's data
// reaches the disk every `syncInterval`, so a power cut costs at most the
// last few seconds.
class HeldRecordingFile {
public:
    static constexpr Duration syncInterval = seconds(2);

    // How the data reaches the disk: ExclusiveFileLock::syncData, unless a
    // test watches it. May throw FileError.
    using DataSync = std::function<void(const ExclusiveFileLock&)>;

    // Creates the file (mode 0600) when missing and locks it. Throws
    // FileError when it cannot.
    explicit HeldRecordingFile(const std::filesystem::path& path, DataSync sync = {});

    const std::filesystem::path& path() const { return path_; }

    // From now on the file's data is synced every syncInterval on `queue`,
    // never on the thread that writes it (a streaming thread that waited
    // for the disk would drop frames), until the holder goes. A sync that
    // fails is logged once.
    void keepSynced(std::shared_ptr<Queue> queue);
    // Syncs the data now, on the caller's thread; throws FileError.
    void sync() const;
    // The lock itself, shared: the file stays locked while the holder or
    // any copy of this lives. A finished recording's is handed on with the
    // file (the syncing ends with the holder), so that the file stays locked
    // until it is saved where the user finds it.
    std::shared_ptr<const void> sharedLock() const { return lock_; }

private:
    static ExclusiveFileLock lockFileAt(const std::filesystem::path& path);

    std::filesystem::path path_;
    DataSync sync_;
    // Shared with a sync under way, which may outlive the holder by its
    // own length.
    std::shared_ptr<const ExclusiveFileLock> lock_;
    Subscription syncing_;
};

} // namespace platform
