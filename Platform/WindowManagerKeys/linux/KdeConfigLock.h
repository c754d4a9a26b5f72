// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/linux/UniqueFd.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

// How long to wait between two tries of KdeConfigLock, and how often to
// try.
struct KdeConfigLockTiming {
    Duration retry = std::chrono::milliseconds(100);
    int attempts = 50;
};

// KDE's lock of one of its configuration files, the one its configuration
// library takes while it reads and writes the file: "<file>.lock" beside
// it, a Qt lock file (QLockFile). Such a file is made with O_EXCL, so that
// only one taker gets it, held with flock while it exists, and holds the
// holder's process id, program name, host name, machine id and boot id,
// one a line (Qt before 5.10 wrote the first three only). Held from
// construction until destruction, which removes it.
//
// A lock whose holder is gone is taken over, as KDE's programs take it
// over: its holder ran on this machine and either ran before the last boot,
// or no longer runs (no such process, or another program under its id), or
// the lock is older than KDE lets one be (30 s). It is removed only under
// the remover's lock ("<file>.lock.rmlock"), and only while nobody holds it
// with flock, so that two removers never remove a lock one of them has just
// taken.
class KdeConfigLock {
public:
    // The lock is held by someone else through every try.
    class Busy : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // `pause` waits between two tries. Throws Busy, or FileError when the
    // lock file cannot be made.
    KdeConfigLock(const std::filesystem::path& file, const std::function<void(Duration)>& pause,
                  KdeConfigLockTiming timing = {});
    KdeConfigLock(const KdeConfigLock&) = delete;
    KdeConfigLock& operator=(const KdeConfigLock&) = delete;
    ~KdeConfigLock();

    static std::filesystem::path lockFileOf(const std::filesystem::path& file);
    // What a holder writes into the lock file: this process's.
    static std::string contentOfThisProcess();
    // The machine id a lock file names, read as Qt reads it
    // (QSysInfo::machineUniqueId), so that KDE's programs and we agree on
    // which machine a holder ran on: up to 32 bytes, as they are, of
    // <root>/var/lib/dbus/machine-id, or, only when that file does not
    // exist, of <root>/usr/local/var/lib/dbus/machine-id; empty when they
    // cannot be read. systemd's /etc/machine-id is not read: where it
    // differs, Qt does not know it. `root` is "/" but in tests.
    static std::string machineIdUnder(const std::filesystem::path& root);

private:
    std::filesystem::path lockFile_;
    UniqueFd held_;
};

} // namespace platform
