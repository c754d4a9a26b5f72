// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/ProcessTable/ProcessTable.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tervalin::app {

// Each process's CPU ticks from one sample to the next, turned into its
// share of all cores since the previous sample. A sample is a pass:
// beginPass, share() for every process read, endPass. Only the processes
// measured in the last pass are remembered, keyed by identity so a reused
// pid starts afresh; a pass that is begun and not ended changes nothing.
// The figures live in two flat lists whose room is kept from pass to pass,
// so a pass over the same processes allocates nothing.
class CpuTickLedger {
public:
    explicit CpuTickLedger(platform::ProcessTable& table);

    void beginPass(platform::Duration now);
    // The share of `identity` since the previous pass, 0 … 100; 0 for a
    // process that pass did not measure.
    double share(const platform::ProcessIdentity& identity, std::uint64_t ticks);
    void endPass();

private:
    using Key = std::pair<pid_t, std::uint64_t>;
    using Entry = std::pair<Key, std::uint64_t>;

    platform::ProcessTable& table_;
    double coreCount_;
    double ticksPerSecond_ = 0;
    // Sorted by key, for lookups.
    std::vector<Entry> previousTicks_;
    // In the order measured; sorted when the pass ends.
    std::vector<Entry> passTicks_;
    std::optional<platform::Duration> previousSampleAt_;
    platform::Duration passAt_{};
    double elapsed_ = 0;
};

// The CPU share of `ticks` since `previous` over `elapsed` seconds on
// `cores` cores; 0 without a previous figure or a period.
double cpuShare(std::optional<std::uint64_t> previous, std::uint64_t ticks, double elapsed, double ticksPerSecond,
                double cores);

} // namespace tervalin::app
