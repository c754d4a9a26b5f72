#include "Tervalin/TaskManager/ProcessListMonitor.h"

#include "Platform/ProcessTable/ProcessName.h"

#include <algorithm>

namespace tervalin::app {

ProcessListMonitor::ProcessListMonitor(platform::ProcessTable& table, platform::Scheduler& scheduler)
    : table_(table), scheduler_(scheduler), coreCount_(std::max(1U, table.coreCount()))
{
}

void ProcessListMonitor::sample()
{
    const platform::Duration now = scheduler_.uptime();
    if (!table_.listProcesses(records_))
        return;
    const double elapsed = previousSampleAt_ ? platform::toSeconds(now - *previousSampleAt_) : 0.0;
    const double ticksPerSecond = table_.ticksPerSecond();
    std::vector<SystemProcessInfo> rows = std::move(spareRows_);
    std::size_t count = 0;
    nextTicks_.clear();
    for (const auto& record : records_) {
        if (record.identity.pid < 1)
            continue;
        const auto key = std::make_pair(record.identity.pid, record.identity.startTicks);
        const auto previous = std::lower_bound(previousTicks_.begin(), previousTicks_.end(), key,
                                               [](const Ticks& entry, const auto& wanted) { return entry.first < wanted; });
        const bool known = previous != previousTicks_.end() && previous->first == key;
        if (count == rows.size())
            rows.emplace_back();
        SystemProcessInfo& row = rows[count++];
        row.identity = record.identity;
        row.name.assign(record.name);
        row.user.assign(record.userName);
        row.status.assign(platform::processStateWord(record.state));
        row.cpuPercent = cpuShare(known ? std::optional(previous->second) : std::nullopt, record.cpuTicks, elapsed,
                                  ticksPerSecond, coreCount_);
        row.memoryBytes = record.memoryBytes;
        nextTicks_.emplace_back(key, record.cpuTicks);
    }
    rows.resize(count);
    if (!std::is_sorted(nextTicks_.begin(), nextTicks_.end()))
        std::sort(nextTicks_.begin(), nextTicks_.end());
    std::swap(previousTicks_, nextTicks_);
    previousSampleAt_ = now;
    spareRows_ = processes_.exchange(std::move(rows));
}

void ProcessListMonitor::start()
{
    sample();
    timer_.start(scheduler_, interval, [this] { sample(); });
}

void ProcessListMonitor::stop() { timer_.stop(); }

} // namespace tervalin::app
