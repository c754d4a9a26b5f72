// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/TaskManager/QueuedSampling.h"

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/ProcessTable/ProcessTable.h"

#include <cstdint>
#include <memory>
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
// every 2.0 s while started. The table is read on `readings` (a reading may
// wait on another process; see QueuedSampling) and each list is published
// on the main queue. A sample reuses the room of the ones before (the
// table's records, the list published two samples ago, the times), so it
// makes no allocation per process. Main queue only.
class ProcessListMonitor {
public:
    static constexpr double interval = 2.0;

    ProcessListMonitor(std::shared_ptr<platform::ProcessTable> table, platform::Scheduler& scheduler,
                       std::shared_ptr<platform::Queue> readings);

    platform::Published<std::vector<SystemProcessInfo>>& processes() { return processes_; }

    // One pass: a whole new list, published once, a moment later. A listing
    // that fails as a whole leaves the published list and the previous
    // times as they were.
    void sample() { sampling_.request(); }
    // Samples at once, then every 2.0 s; a second start keeps one timer.
    void start() { sampling_.start(interval); }
    void stop() { sampling_.stop(); }
    bool isRunning() const { return sampling_.isRunning(); }

private:
    platform::Published<std::vector<SystemProcessInfo>> processes_;
    QueuedSampling<std::vector<SystemProcessInfo>> sampling_;
};

} // namespace tervalin::app
