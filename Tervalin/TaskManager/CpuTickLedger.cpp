// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/CpuTickLedger.h"

#include "Tervalin/TaskManager/CounterArithmetic.h"

#include <algorithm>

namespace tervalin::app {

// Turns cumulative CPU ticks into shares by comparing two passes. beginPass fixes the period and
// tick rate, share looks a process up in the list of the last ended pass and notes its new count,
// and endPass sorts the noted counts into the next list to compare with. The arithmetic is here:
// 150 more ticks at 100 a second are 1.5 s, which over 2 s on 4 cores is 1.5 of 8, or 18.75 %.
double cpuShare(std::optional<std::uint64_t> previous, std::uint64_t ticks, double elapsed, double ticksPerSecond,
                double cores)
{
    if (!previous || !(elapsed > 0) || !(ticksPerSecond > 0))
        return 0;
    const double used = static_cast<double>(counterGrowth(*previous, ticks)) / ticksPerSecond;
    return clampedPercent(used, elapsed * cores);
}

// At least one core, so that the whole in cpuShare is not 0.
CpuTickLedger::CpuTickLedger(platform::ProcessTable& table) : table_(table), coreCount_(std::max(1U, table.coreCount()))
{
}

void CpuTickLedger::beginPass(platform::Duration now)
{
    // Drops the counts of a pass that was begun and not ended.
    passTicks_.clear();
    passAt_ = now;
    elapsed_ = previousSampleAt_ ? platform::toSeconds(now - *previousSampleAt_) : 0.0;
    ticksPerSecond_ = table_.ticksPerSecond();
}

double CpuTickLedger::share(const platform::ProcessIdentity& identity, std::uint64_t ticks)
{
    const Key key{identity.pid, identity.startTicks};
    const auto previous = std::lower_bound(previousTicks_.begin(), previousTicks_.end(), key,
                                           [](const Entry& entry, const Key& wanted) { return entry.first < wanted; });
    const bool known = previous != previousTicks_.end() && previous->first == key;
    passTicks_.emplace_back(key, ticks);
    return cpuShare(known ? std::optional(previous->second) : std::nullopt, ticks, elapsed_, ticksPerSecond_,
                    coreCount_);
}

void CpuTickLedger::endPass()
{
    // A process measured twice in one pass keeps its later, larger count.
    const auto byKeyThenLatest = [](const Entry& lhs, const Entry& rhs) {
        // The larger count comes first within a key, because std::unique keeps the first of equal
        // entries.
        return lhs.first != rhs.first ? lhs.first < rhs.first : lhs.second > rhs.second;
    };
    if (!std::is_sorted(passTicks_.begin(), passTicks_.end(), byKeyThenLatest))
        std::sort(passTicks_.begin(), passTicks_.end(), byKeyThenLatest);
    passTicks_.erase(std::unique(passTicks_.begin(), passTicks_.end(),
                                 [](const Entry& lhs, const Entry& rhs) { return lhs.first == rhs.first; }),
                     passTicks_.end());
    std::swap(previousTicks_, passTicks_);
    passTicks_.clear();
    // Set only here, together with the list it belongs to, so after an unended pass the next
    // period still starts where the remembered counts were taken.
    previousSampleAt_ = passAt_;
}

} // namespace tervalin::app
