// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/Workspace.h"
#include "Tervalin/TaskManager/CpuTickLedger.h"
#include "Tervalin/TaskManager/SamplingTimer.h"

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/ProcessTable/ProcessTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

struct RunningAppInfo {
    platform::ProcessIdentity identity;
    // Its desktop entry's name, else its desktop-entry id, else "App <pid>".
    std::string name;
    std::optional<std::string> bundleID;
    // The icon its desktop entry names.
    std::optional<std::string> icon;
    double cpuPercent = 0;
    std::uint64_t memoryBytes = 0;
    // Set for an application whose windows come from another machine: why
    // nothing here can end it. Its identity is then none and its figures 0.
    std::optional<std::string> noLocalProcess;
    // Its row in the table: the pid, or for an application without a process
    // here a negative number, which names no process.
    int rowKey = 0;

    pid_t pid() const { return identity.pid; }
    bool operator==(const RunningAppInfo&) const = default;
};

// The user's ordinary applications (those owning a managed window) with
// their share of the machine, sampled every 2.0 s while started, busiest
// first; those whose windows come from another machine are listed too,
// without figures. Main queue only.
class RunningAppsMonitor {
public:
    static constexpr double interval = 2.0;

    RunningAppsMonitor(platform::Workspace& workspace, platform::ProcessTable& table, platform::Scheduler& scheduler);

    platform::Published<std::vector<RunningAppInfo>>& apps() { return apps_; }

    // An application whose figures cannot be read is listed with 0 % and no
    // memory for this sample and left out of the previous times, so its
    // next sample reads 0 %, not its whole lifetime as one interval.
    void sample();
    void start();
    void stop();
    bool isRunning() const { return timer_.isRunning(); }

private:
    platform::Workspace& workspace_;
    platform::ProcessTable& table_;
    platform::Scheduler& scheduler_;
    platform::Published<std::vector<RunningAppInfo>> apps_;
    CpuTickLedger cpu_;
    SamplingTimer timer_;
};

} // namespace tervalin::app
