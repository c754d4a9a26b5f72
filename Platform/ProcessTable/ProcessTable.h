// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

// A process as the task manager tells it apart: the pid together with the
// time it started, so that a pid the kernel hands to a new process is never
// taken for the old one.
struct ProcessIdentity {
    pid_t pid = 0;
    // Clock ticks after boot.
    std::uint64_t startTicks = 0;

    bool operator==(const ProcessIdentity&) const = default;
};

// The figures of one process at one moment.
struct ProcessRecord {
    ProcessIdentity identity;
    uid_t effectiveUser = 0;
    // Login name, or the user id in decimal when the user database has none.
    std::string userName;
    // See processDisplayName.
    std::string name;
    // The kernel's one-letter state ('R', 'S', 'Z' ...).
    char state = '?';
    // User plus system time, in clock ticks.
    std::uint64_t cpuTicks = 0;
    // Resident less shared memory: what the process holds for itself.
    std::uint64_t memoryBytes = 0;

    bool operator==(const ProcessRecord&) const = default;
};

// The processes the user can see. A process that ends while it is being read
// is simply not listed; only a listing that fails as a whole gives nothing.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;

    // Every process, in no particular order, into `records`, whose records
    // (and their strings' room) are reused, so a caller that keeps the vector
    // from one listing to the next makes no allocation per process. False,
    // and `records` left as they were, when the table could not be read at
    // all.
    virtual bool listProcesses(std::vector<ProcessRecord>& records) = 0;
    // One process's figures; nothing when it is gone or cannot be read.
    virtual std::optional<ProcessRecord> readProcess(pid_t pid) = 0;
    // Clock ticks per second of cpuTicks.
    virtual double ticksPerSecond() const = 0;
    // Processor cores online, at least 1.
    virtual unsigned coreCount() const = 0;
};

// What became of an action on another process.
enum class ControlOutcome {
    done,
    // The process ended, or its pid now belongs to another process.
    gone,
    // The system does not let us (another user's process, a raised
    // priority).
    refused,
};

// Acting on other processes, only ever on a user's command, and only on the
// process the user chose: each action reaches the process only while it is
// still the one that started at `identity.startTicks`, never a process that
// got its pid since; a pid of 0 or less is never acted on.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;

    virtual ControlOutcome sendSignal(const ProcessIdentity& identity, int signal) = 0;
    // The scheduling priority (nice value, -20 … 19).
    virtual ControlOutcome setPriority(const ProcessIdentity& identity, int value) = 0;
};

} // namespace platform
