// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/TaskManager/CpuTickLedger.h"
#include "Tervalin/TaskManager/SamplingTimer.h"

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/ProcessTable/ProcessTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tervalin::app {

struct SystemProcessInfo {
    platform::ProcessIdentity identity;
    std::string name;
    std::string user;
    std::string status;
    // Share of all cores since the previous sample, 0 … 100.
    double cpuPercent = 0;
    std::uint64_t memoryBytes = 0;

    pid_t pid() const { return identity.pid; }
    bool operator==(const SystemProcessInfo&) const = default;
};

// Every process the user can see, with its share of the machine, sampled
// every 2.0 s while started. A sample reuses the room of the ones before
// (the table's records, the list published two samples ago, the times), so
// it makes no allocation per process. Main queue only.
class ProcessListMonitor {
public:
    static constexpr double interval = 2.0;

    ProcessListMonitor(platform::ProcessTable& table, platform::Scheduler& scheduler);

    platform::Published<std::vector<SystemProcessInfo>>& processes() { return processes_; }

    // One pass: a whole new list, published once. A listing that fails as a
    // whole leaves the published list and the previous times as they were.
    void sample();
    // Samples at once, then every 2.0 s; a second start keeps one timer.
    void start();
    void stop();
    bool isRunning() const { return timer_.isRunning(); }

private:
    platform::ProcessTable& table_;
    platform::Scheduler& scheduler_;
    platform::Published<std::vector<SystemProcessInfo>> processes_;
    std::vector<platform::ProcessRecord> records_;
    // The list published before the one shown now, to be filled again.
    std::vector<SystemProcessInfo> spareRows_;
    CpuTickLedger cpu_;
    SamplingTimer timer_;
};

} // namespace tervalin::app
