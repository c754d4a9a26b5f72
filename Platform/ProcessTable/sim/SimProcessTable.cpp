// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/ProcessTable/sim/SimProcessTable.h"

namespace platform {

bool SimProcessTable::listProcesses(std::vector<ProcessRecord>& records)
{
    // Tested before the clear, so a failed listing leaves the caller's records untouched.
    if (failListing)
        return false;
    records.clear();
    for (const auto& [pid, record] : processes) {
        if (whileReading)
            whileReading(pid);
        // Looked up after the hook has run, so a pid that whileReading adds to `unreadable` is
        // left out of this same listing.
        if (!unreadable.contains(pid))
            records.push_back(record);
    }
    return true;
}

std::optional<ProcessRecord> SimProcessTable::readProcess(pid_t pid)
{
    if (whileReading)
        whileReading(pid);
    const auto found = processes.find(pid);
    if (found == processes.end() || unreadable.contains(pid))
        return std::nullopt;
    return found->second;
}

bool SimProcessTable::isRunning(const ProcessIdentity& identity) const
{
    const auto found = identity.pid > 0 ? processes.find(identity.pid) : processes.end();
    // If pid 42 was remembered with start 100 and its record now has start 900, the answer is
    // false: a matching pid alone is not enough.
    return found != processes.end() && found->second.identity.startTicks == identity.startTicks;
}

ControlOutcome SimProcessTable::sendSignal(const ProcessIdentity& identity, int signal)
{
    // Tested before `refused`, so a process that has ended is reported as gone even when its pid
    // is in that set.
    if (!isRunning(identity))
        return ControlOutcome::gone;
    if (refused.contains(identity.pid))
        return ControlOutcome::refused;
    sentSignals.push_back({identity.pid, signal});
    return ControlOutcome::done;
}

ControlOutcome SimProcessTable::setPriority(const ProcessIdentity& identity, int value)
{
    if (!isRunning(identity))
        return ControlOutcome::gone;
    if (refused.contains(identity.pid))
        return ControlOutcome::refused;
    // Only changes reported as done are recorded; gone and refused leave no entry.
    priorityChanges.emplace_back(identity.pid, value);
    return ControlOutcome::done;
}

} // namespace platform
