#include "Tervalin/TaskManager/ProcessListMonitor.h"

#include "Tervalin/TaskManager/CounterArithmetic.h"

#include "Platform/ProcessTable/ProcessName.h"

#include <algorithm>

namespace tervalin::app {

double cpuShare(std::optional<std::uint64_t> previous, std::uint64_t ticks, double elapsed, double ticksPerSecond,
                double cores)
{
    if (!previous || !(elapsed > 0) || !(ticksPerSecond > 0))
        return 0;
    const double used = static_cast<double>(counterGrowth(*previous, ticks)) / ticksPerSecond;
    return clampedPercent(used, elapsed * cores);
}

ProcessListMonitor::ProcessListMonitor(platform::ProcessTable& table, platform::Scheduler& scheduler)
    : table_(table), scheduler_(scheduler), coreCount_(std::max(1U, table.coreCount()))
{
}

void ProcessListMonitor::sample()
{
    const platform::Duration now = scheduler_.uptime();
    auto records = table_.listProcesses();
    if (!records)
        return;
    const double elapsed = previousSampleAt_ ? platform::toSeconds(now - *previousSampleAt_) : 0.0;
    decltype(previousTicks_) ticks;
    std::vector<SystemProcessInfo> rows;
    rows.reserve(records->size());
    for (const auto& record : *records) {
        if (record.identity.pid < 1)
            continue;
        const auto key = std::make_pair(record.identity.pid, record.identity.startTicks);
        const auto previous = previousTicks_.find(key);
        SystemProcessInfo row;
        row.identity = record.identity;
        row.name = record.name;
        row.user = record.userName;
        row.status = std::string(platform::processStateWord(record.state));
        row.cpuPercent = cpuShare(previous == previousTicks_.end() ? std::nullopt : std::optional(previous->second),
                                  record.cpuTicks, elapsed, table_.ticksPerSecond(), coreCount_);
        row.memoryBytes = record.memoryBytes;
        ticks[key] = record.cpuTicks;
        rows.push_back(std::move(row));
    }
    previousTicks_ = std::move(ticks);
    previousSampleAt_ = now;
    processes_.set(std::move(rows));
}

void ProcessListMonitor::start()
{
    sample();
    timer_.start(scheduler_, interval, [this] { sample(); });
}

void ProcessListMonitor::stop() { timer_.stop(); }

} // namespace tervalin::app
