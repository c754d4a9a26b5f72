// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/ProcessTable/ProcessTable.h"

#include <functional>
#include <map>
#include <set>
#include <utility>

namespace platform {

// A scripted process table: tests add, change and end processes, make the
// listing or one process's reading fail, and see every signal and priority
// change asked for. Both reach only the process still running under the
// remembered start time, as on the real system.
class SimProcessTable final : public ProcessTable, public ProcessControl {
public:
    std::map<pid_t, ProcessRecord> processes;
    // The whole listing fails.
    bool failListing = false;
    // These processes are listed by the directory but cannot be read.
    std::set<pid_t> unreadable;
    // Signals and priority changes refused for these pids, as for another
    // user's processes.
    std::set<pid_t> refused;
    unsigned cores = 1;
    double ticks = 100.0;
    // Runs as each process is read, listed or alone, where a real /proc
    // may keep the reader waiting (a process in uninterruptible sleep
    // holds the read of its command line): a test moves virtual time or
    // looks at the thread there.
    std::function<void(pid_t)> whileReading;

    struct SentSignal {
        pid_t pid;
        int signal;
    };
    std::vector<SentSignal> sentSignals;
    std::vector<std::pair<pid_t, int>> priorityChanges;

    void put(ProcessRecord record) { processes[record.identity.pid] = std::move(record); }

    bool listProcesses(std::vector<ProcessRecord>& records) override;
    bool isRunning(const ProcessIdentity& identity) const;
    std::optional<ProcessRecord> readProcess(pid_t pid) override;
    double ticksPerSecond() const override { return ticks; }
    unsigned coreCount() const override { return cores; }

    ControlOutcome sendSignal(const ProcessIdentity& identity, int signal) override;
    ControlOutcome setPriority(const ProcessIdentity& identity, int value) override;
};

} // namespace platform
