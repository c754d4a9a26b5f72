#pragma once

#include "Platform/ProcessTable/ProcessTable.h"

struct pids_info;

namespace platform {

// The process table through libproc2, the library of ps and top: it parses
// names with spaces and parentheses, skips processes that end while being
// read and keeps user names cached. One object per thread.
class LibprocProcessTable final : public ProcessTable {
public:
    LibprocProcessTable();
    ~LibprocProcessTable() override;
    LibprocProcessTable(const LibprocProcessTable&) = delete;
    LibprocProcessTable& operator=(const LibprocProcessTable&) = delete;

    std::optional<std::vector<ProcessRecord>> listProcesses() override;
    std::optional<ProcessRecord> readProcess(pid_t pid) override;
    double ticksPerSecond() const override;
    unsigned coreCount() const override;

private:
    pids_info* info_ = nullptr;
};

} // namespace platform
