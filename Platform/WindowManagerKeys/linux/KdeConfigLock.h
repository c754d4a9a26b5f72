// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform {

// KDE's lock of one of its configuration files, which its programs hold
// while they read and write the file: "<file>.lck" beside it, made whole or
// not at all and holding the holder's process id, program name and host
// name, one a line (Qt's QLockFile). Held from construction until
// destruction, which removes it. A lock whose holder is gone (on this host,
// no such process, or another program under its id) or that is older than
// KDE lets one be is taken over, as KDE's own programs do.
// How long to wait between two tries of KdeConfigLock, and how often to
// try.
struct KdeConfigLockTiming {
    Duration retry = std::chrono::milliseconds(100);
    int attempts = 50;
};

class KdeConfigLock {
public:

    // The lock is held by someone else through every try.
    class Busy : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // `pause` waits between two tries. Throws Busy, or FileError when the
    // lock file cannot be made.
    KdeConfigLock(FileManager& files, const std::filesystem::path& file, const std::function<void(Duration)>& pause,
                  KdeConfigLockTiming timing = {});
    KdeConfigLock(const KdeConfigLock&) = delete;
    KdeConfigLock& operator=(const KdeConfigLock&) = delete;
    ~KdeConfigLock();

    static std::filesystem::path lockFileOf(const std::filesystem::path& file);
    // What a holder writes into the lock file: this process's.
    static std::string contentOfThisProcess();

private:
    // The lock file's content when its holder is gone or it is too old to
    // count; nothing while it holds.
    std::optional<std::string> staleContent() const;

    FileManager& files_;
    std::filesystem::path lockFile_;
};

} // namespace platform
