#include "Platform/ProcessTable/sim/SimProcessTable.h"

namespace platform {

bool SimProcessTable::listProcesses(std::vector<ProcessRecord>& records)
{
    if (failListing)
        return false;
    records.clear();
    for (const auto& [pid, record] : processes) {
        if (!unreadable.contains(pid))
            records.push_back(record);
    }
    return true;
}

std::optional<ProcessRecord> SimProcessTable::readProcess(pid_t pid)
{
    const auto found = processes.find(pid);
    if (found == processes.end() || unreadable.contains(pid))
        return std::nullopt;
    return found->second;
}

SignalOutcome SimProcessTable::sendSignal(const ProcessIdentity& identity, int signal)
{
    if (identity.pid <= 0)
        return SignalOutcome::gone;
    const auto found = processes.find(identity.pid);
    if (found == processes.end() || found->second.identity.startTicks != identity.startTicks)
        return SignalOutcome::gone;
    sentSignals.push_back({identity.pid, signal});
    return SignalOutcome::sent;
}

bool SimProcessTable::setPriority(pid_t pid, int value)
{
    if (pid <= 0 || refusePriority.contains(pid) || !processes.contains(pid))
        return false;
    priorityChanges.emplace_back(pid, value);
    return true;
}

} // namespace platform
