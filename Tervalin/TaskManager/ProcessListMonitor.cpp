#include "Tervalin/TaskManager/ProcessListMonitor.h"

#include "Platform/ProcessTable/ProcessName.h"

#include <algorithm>

namespace tervalin::app {

ProcessListMonitor::ProcessListMonitor(platform::ProcessTable& table, platform::Scheduler& scheduler)
    : table_(table), scheduler_(scheduler), cpu_(table)
{
}

void ProcessListMonitor::sample()
{
    const platform::Duration now = scheduler_.uptime();
    auto records = table_.listProcesses();
    if (!records)
        return;
    cpu_.beginPass(now);
    std::vector<SystemProcessInfo> rows;
    rows.reserve(records->size());
    for (const auto& record : *records) {
        if (record.identity.pid < 1)
            continue;
        SystemProcessInfo row;
        row.identity = record.identity;
        row.name = record.name;
        row.user = record.userName;
        row.status = std::string(platform::processStateWord(record.state));
        row.cpuPercent = cpu_.share(record.identity, record.cpuTicks);
        row.memoryBytes = record.memoryBytes;
        rows.push_back(std::move(row));
    }
    cpu_.endPass();
    processes_.set(std::move(rows));
}

void ProcessListMonitor::start()
{
    sample();
    timer_.start(scheduler_, interval, [this] { sample(); });
}

void ProcessListMonitor::stop() { timer_.stop(); }

} // namespace tervalin::app
