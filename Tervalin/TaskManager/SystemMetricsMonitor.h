// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/TaskManager/SamplingTimer.h"

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/ProcessTable/SystemCounters.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

struct SystemMetricsSample {
    double cpu = 0;
    std::uint64_t memUsed = 0;
    std::uint64_t memTotal = 0;
    double diskReadBps = 0;
    double diskWriteBps = 0;
    double diskActivePercent = 0;
    double wifiRxBps = 0;
    double wifiTxBps = 0;
    double ethRxBps = 0;
    double ethTxBps = 0;
    std::optional<double> gpu;

    bool operator==(const SystemMetricsSample&) const = default;
};

// The machine's load, one sample per tick, the last 60 kept oldest first.
// Its owner drives it (sample at once, then every 1.0 s); stopping keeps the
// history and the previous readings, so the next sample measures over the
// pause. Main queue only.
class SystemMetricsMonitor {
public:
    static constexpr std::size_t capacity = 60;
    static constexpr double interval = 1.0;
    static constexpr double interfaceKindsLifetime = 30.0;

    SystemMetricsMonitor(platform::SystemCounters& counters, platform::Scheduler& scheduler);

    platform::Published<std::vector<SystemMetricsSample>>& history() { return history_; }
    // The newest sample; all zero with no GPU before the first.
    SystemMetricsSample latest() const;

    void sample();
    // Samples at once when not running, then every 1.0 s.
    void start();
    void stop();
    bool isRunning() const { return timer_.isRunning(); }

private:
    double cpu();
    void disk(SystemMetricsSample& sample, platform::Duration now);
    void network(SystemMetricsSample& sample, double dt, platform::Duration now);

    platform::SystemCounters& counters_;
    platform::Scheduler& scheduler_;
    platform::Published<std::vector<SystemMetricsSample>> history_;
    std::optional<platform::CpuTicks> prevCPUTicks_;
    std::optional<platform::DiskCounters> prevDisk_;
    // When prevDisk_ was read: a failed read in between does not shorten
    // the period its growth is spread over.
    platform::Duration prevDiskAt_{};
    std::map<std::string, platform::InterfaceBytes> prevNet_;
    std::optional<platform::Duration> prevSampleAt_;
    std::map<std::string, platform::InterfaceKind> interfaceKinds_;
    std::optional<platform::Duration> interfaceKindsAt_;
    SamplingTimer timer_;
};

} // namespace tervalin::app
