// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/ProcessTable/ProcessTable.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>

namespace platform {

// The process table read from /proc as top reads it, only what the task
// manager shows: of each process its stat file (name, state, times, start,
// resident size) and that file's owner, its effective user. The rest is
// read again only when it can have changed: the command line (for the full
// program name) when a process is first seen or its kernel name changes
// (an exec), statm (for the shared pages) when its resident size changes.
// Names with spaces and parentheses are read right, a process that ends
// while being read is not listed, and user names are looked up once per
// user. `procRoot` is "/proc" on a real machine, a fixture folder in tests.
// One object per thread.
class ProcfsProcessTable final : public ProcessTable {
public:
    explicit ProcfsProcessTable(std::filesystem::path procRoot = "/proc");
    ~ProcfsProcessTable() override;
    ProcfsProcessTable(const ProcfsProcessTable&) = delete;
    ProcfsProcessTable& operator=(const ProcfsProcessTable&) = delete;

    bool listProcesses(std::vector<ProcessRecord>& records) override;
    std::optional<ProcessRecord> readProcess(pid_t pid) override;
    double ticksPerSecond() const override;
    unsigned coreCount() const override;

private:
    // What is kept of a process between listings, for as long as it runs.
    struct Known {
        std::uint64_t startTicks = 0;
        std::string kernelName;
        std::string name;
        std::uint64_t residentPages = 0;
        std::uint64_t memoryBytes = 0;
        std::uint64_t listing = 0;
    };

    // Fills `record` from the process's files below `folder` (an open
    // /proc); false when the process is gone or unreadable. With `known`,
    // what it holds stands in for what has not changed, and is brought up
    // to date.
    bool read(int folder, pid_t pid, ProcessRecord& record, Known* known);
    const std::string& userName(uid_t user);

    std::filesystem::path procRoot_;
    long pageSize_;
    std::unordered_map<pid_t, Known> known_;
    std::uint64_t listing_ = 0;
    std::map<uid_t, std::string> userNames_;
};

} // namespace platform
