// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/HeldRecordingFile.h"

#include "Platform/Foundation/Files/FileError.h"
#include "Platform/Foundation/Scheduler/RepeatingOnQueue.h"
#include "Platform/Recording/RecorderLog.h"

#include <cerrno>

namespace platform {

namespace {

// A sweep that finds the new file empty, before its lock is taken, removes
// it; the next try makes it again.
constexpr int lockAttempts = 3;

} // namespace

// An empty `sync` is replaced by syncData, so sync_ can be called without a check. When the lock
// cannot be had, lockFileAt throws and no holder comes to be.
HeldRecordingFile::HeldRecordingFile(const std::filesystem::path& path, DataSync sync)
    : path_(path),
      sync_(sync ? std::move(sync) : [](const ExclusiveFileLock& lock) { lock.syncData(); }),
      lock_(std::make_shared<const ExclusiveFileLock>(lockFileAt(path)))
{
}

ExclusiveFileLock HeldRecordingFile::lockFileAt(const std::filesystem::path& path)
{
    for (int attempt = 1;; ++attempt) {
        ExclusiveFileLock lock(path);
        // The path may have lost this file between its opening and its locking; a lock on a
        // removed file would guard nothing at `path`.
        if (lock.isAt(path))
            return lock;
        if (attempt == lockAttempts)
            throw FileError::fromErrno(ENOENT, "lock", path);
    }
}

void HeldRecordingFile::keepSynced(std::shared_ptr<Queue> queue)
{
    // The task holds the lock weakly, since a strong copy would keep the file locked after its
    // holder went. It has its own copy of sync_ and touches nothing of this object.
    syncing_ = scheduleRepeatingOn(
        std::move(queue), syncInterval,
        [lock = std::weak_ptr<const ExclusiveFileLock>(lock_), sync = sync_, reported = false]() mutable {
            const auto held = lock.lock();
            if (!held)
                return;
            try {
                sync(*held);
            } catch (const FileError& error) {
                // exchange answers the old value: false at the first failure, true from then on.
                // Syncing goes on either way.
                if (!std::exchange(reported, true))
                    recorderLogger().error(std::string("The recording could not be synced to the disk: ")
                                           + error.what());
            }
        });
}

void HeldRecordingFile::sync() const { sync_(*lock_); }

} // namespace platform
