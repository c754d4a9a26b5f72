// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/ProcessListMonitor.h"

#include "Platform/ProcessTable/ProcessName.h"

namespace tervalin::app {

ProcessListMonitor::ProcessListMonitor(platform::ProcessTable& table, platform::Scheduler& scheduler)
    : table_(table), scheduler_(scheduler), cpu_(table)
{
}

void ProcessListMonitor::sample()
{
    const platform::Duration now = scheduler_.uptime();
    if (!table_.listProcesses(records_))
        return;
    cpu_.beginPass(now);
    std::vector<SystemProcessInfo> rows = std::move(spareRows_);
    std::size_t count = 0;
    for (const auto& record : records_) {
        if (record.identity.pid < 1)
            continue;
        if (count == rows.size())
            rows.emplace_back();
        SystemProcessInfo& row = rows[count++];
        row.identity = record.identity;
        row.name.assign(record.name);
        row.user.assign(record.userName);
        row.status.assign(platform::processStateWord(record.state));
        row.cpuPercent = cpu_.share(record.identity, record.cpuTicks);
        row.memoryBytes = record.memoryBytes;
    }
    rows.resize(count);
    cpu_.endPass();
    spareRows_ = processes_.exchange(std::move(rows));
}

void ProcessListMonitor::start()
{
    sample();
    timer_.start(scheduler_, interval, [this] { sample(); });
}

void ProcessListMonitor::stop() { timer_.stop(); }

} // namespace tervalin::app
