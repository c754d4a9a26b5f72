// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/ProcessListMonitor.h"

#include "Tervalin/TaskManager/CpuTickLedger.h"

#include "Platform/ProcessTable/ProcessName.h"

namespace tervalin::app {

namespace {

// What the readings keep from one to the next, on the readings' queue.
class ProcessListReader {
public:
    // cpu_ keeps a reference to the table that table_ owns, so table_ must stay declared before
    // it.
    explicit ProcessListReader(std::shared_ptr<platform::ProcessTable> table)
        : table_(std::move(table)), cpu_(*table_)
    {
    }

    bool read(std::vector<SystemProcessInfo>& rows, platform::Duration now)
    {
        // Listed before the pass begins, so a failure leaves the rows and the ledger untouched.
        if (!table_->listProcesses(records_))
            return false;
        cpu_.beginPass(now);
        std::size_t count = 0;
        for (const auto& record : records_) {
            // To kill, a pid below 1 means a group of processes or all of them, so no such row is
            // offered.
            if (record.identity.pid < 1)
                continue;
            // The rows may still hold an earlier sample; they are overwritten in place, and assign
            // can reuse the room of their strings.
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
        // Cuts off what is left of a longer earlier list: 300 old rows and 280 read leave 280.
        rows.resize(count);
        cpu_.endPass();
        return true;
    }

private:
    std::shared_ptr<platform::ProcessTable> table_;
    std::vector<platform::ProcessRecord> records_;
    CpuTickLedger cpu_;
};

} // namespace

// The read function owns the reader, so a reading that outlasts the monitor still has its table
// and ledger.
ProcessListMonitor::ProcessListMonitor(std::shared_ptr<platform::ProcessTable> table, platform::Scheduler& scheduler,
                                       std::shared_ptr<platform::Queue> readings)
    : sampling_(scheduler, std::move(readings),
                [reader = std::make_shared<ProcessListReader>(std::move(table))](
                    std::vector<SystemProcessInfo>& rows, platform::Duration now) { return reader->read(rows, now); },
                [this](std::vector<SystemProcessInfo> rows) { return processes_.exchange(std::move(rows)); })
{
}

} // namespace tervalin::app
