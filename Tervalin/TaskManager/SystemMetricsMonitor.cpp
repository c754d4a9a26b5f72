// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/SystemMetricsMonitor.h"

#include "Tervalin/TaskManager/CounterArithmetic.h"

namespace tervalin::app {

// Turns the machine's running counters into rates and percentages by keeping each previous reading
// and measuring the growth since. sample() reads processor, memory, disks, network and GPU in
// turn, then publishes a history that ends with the result. The first sample has nothing to
// compare with, so its processor, disk and network figures are 0.
SystemMetricsMonitor::SystemMetricsMonitor(platform::SystemCounters& counters, platform::Scheduler& scheduler)
    : counters_(counters), scheduler_(scheduler)
{
}

SystemMetricsSample SystemMetricsMonitor::latest() const
{
    const auto& samples = history_.get();
    return samples.empty() ? SystemMetricsSample{} : samples.back();
}

void SystemMetricsMonitor::sample()
{
    const platform::Duration now = scheduler_.uptime();
    // Stays 0 on the first sample, which makes network() skip its rates. disk() works out its own
    // period instead, since its last good read may be older than the last sample.
    const double dt = prevSampleAt_ ? platform::toSeconds(now - *prevSampleAt_) : 0.0;
    SystemMetricsSample taken;
    taken.cpu = cpu();
    if (const auto memory = counters_.memory()) {
        taken.memUsed = memory->used;
        taken.memTotal = memory->total;
    }
    disk(taken, now);
    network(taken, dt, now);
    taken.gpu = counters_.gpuBusyPercent();
    prevSampleAt_ = now;

    // The history is copied, changed and set once, so observers get only the finished list; a 61st
    // sample pushes out the oldest.
    std::vector<SystemMetricsSample> samples = history_.get();
    samples.push_back(taken);
    if (samples.size() > capacity)
        samples.erase(samples.begin(), samples.end() - static_cast<std::ptrdiff_t>(capacity));
    history_.set(std::move(samples));
}

double SystemMetricsMonitor::cpu()
{
    const auto ticks = counters_.cpuTicks();
    // A failed read keeps the last good one to measure against.
    if (!ticks)
        return 0;
    double share = 0;
    // Busy ticks are measured against total ticks, not clock time: 30 more busy out of 120 more in
    // total gives 25 %. A total that has not grown leaves 0 and never becomes the divisor.
    if (prevCPUTicks_ && ticks->total > prevCPUTicks_->total) {
        share = clampedPercent(static_cast<double>(counterGrowth(prevCPUTicks_->busy, ticks->busy)),
                               static_cast<double>(ticks->total - prevCPUTicks_->total));
    }
    prevCPUTicks_ = ticks;
    return share;
}

void SystemMetricsMonitor::disk(SystemMetricsSample& taken, platform::Duration now)
{
    const auto counters = counters_.disks();
    // A failed read keeps no zero base: the next good one would otherwise
    // show the drives' whole lifetime as one period.
    if (!counters)
        return;
    const double dt = prevDisk_ ? platform::toSeconds(now - prevDiskAt_) : 0.0;
    if (dt > 0 && prevDisk_) {
        taken.diskReadBps = counterRate(prevDisk_->readBytes, counters->readBytes, dt);
        taken.diskWriteBps = counterRate(prevDisk_->writtenBytes, counters->writtenBytes, dt);
        // Busy time comes in milliseconds and dt in seconds: 250 ms busy within 1 s gives 25 %.
        taken.diskActivePercent =
            clampedPercent(static_cast<double>(counterGrowth(prevDisk_->busyMilliseconds, counters->busyMilliseconds))
                               / 1000.0,
                           dt);
    }
    prevDisk_ = counters;
    prevDiskAt_ = now;
}

void SystemMetricsMonitor::network(SystemMetricsSample& taken, double dt, platform::Duration now)
{
    // The kinds are read again once they are 30 s old. An interface that appears in between has no
    // kind yet, so the loop below passes over it until then.
    if (!interfaceKindsAt_ || platform::toSeconds(now - *interfaceKindsAt_) >= interfaceKindsLifetime) {
        interfaceKinds_ = counters_.interfaceKinds();
        interfaceKindsAt_ = now;
    }
    auto current = counters_.interfaces();
    if (dt > 0) {
        for (const auto& [name, bytes] : current) {
            const auto previous = prevNet_.find(name);
            const auto kind = interfaceKinds_.find(name);
            // Without an earlier reading, the interface's whole count would look like one period's
            // traffic.
            if (previous == prevNet_.end() || kind == interfaceKinds_.end())
                continue;
            const double rx = counterRate(previous->second.received, bytes.received, dt);
            const double tx = counterRate(previous->second.sent, bytes.sent, dt);
            // Any kind other than wifi is added to the Ethernet figures; several interfaces of one
            // group are summed.
            if (kind->second == platform::InterfaceKind::wifi) {
                taken.wifiRxBps += rx;
                taken.wifiTxBps += tx;
            } else {
                taken.ethRxBps += rx;
                taken.ethTxBps += tx;
            }
        }
    }
    // Replacing the whole map drops interfaces that are gone, so one that returns starts from a
    // new base.
    prevNet_ = std::move(current);
}

void SystemMetricsMonitor::start()
{
    if (timer_.isRunning())
        return;
    sample();
    timer_.start(scheduler_, interval, [this] { sample(); });
}

void SystemMetricsMonitor::stop() { timer_.stop(); }

} // namespace tervalin::app
