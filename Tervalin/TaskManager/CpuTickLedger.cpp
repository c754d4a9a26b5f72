#include "Tervalin/TaskManager/CpuTickLedger.h"

#include "Tervalin/TaskManager/CounterArithmetic.h"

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

CpuTickLedger::CpuTickLedger(platform::ProcessTable& table) : table_(table), coreCount_(std::max(1U, table.coreCount()))
{
}

void CpuTickLedger::beginPass(platform::Duration now)
{
    passTicks_.clear();
    passAt_ = now;
    elapsed_ = previousSampleAt_ ? platform::toSeconds(now - *previousSampleAt_) : 0.0;
}

double CpuTickLedger::share(const platform::ProcessIdentity& identity, std::uint64_t ticks)
{
    const Key key{identity.pid, identity.startTicks};
    const auto previous = previousTicks_.find(key);
    passTicks_[key] = ticks;
    return cpuShare(previous == previousTicks_.end() ? std::nullopt : std::optional(previous->second), ticks, elapsed_,
                    table_.ticksPerSecond(), coreCount_);
}

void CpuTickLedger::endPass()
{
    previousTicks_ = std::move(passTicks_);
    passTicks_.clear();
    previousSampleAt_ = passAt_;
}

} // namespace tervalin::app
