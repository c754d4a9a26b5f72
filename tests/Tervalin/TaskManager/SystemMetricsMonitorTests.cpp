// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/SystemMetricsMonitor.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/ProcessTable/sim/SimSystemCounters.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using platform::InterfaceKind;

// Checks the sampling of CPU, memory, disk, network and GPU figures once a second. Memory and GPU
// are taken as read, while the others are differences between two readings divided by the time
// between them, so they start at zero. Unlike the process lists, a sample is taken directly when
// the timer fires, and latest() has it as soon as the clock has moved. Each test changes the
// counters and then lets one period pass.
class SystemMetricsMonitorTest : public ::testing::Test {
protected:
    SystemMetricsMonitorTest()
    {
        // Busy ticks come first and the total second; the share is the growth of one over the
        // growth of the other.
        counters.cpu = platform::CpuTicks{100, 1000};
        counters.mem = platform::MemoryFigures{300, 1000};
        counters.disk = platform::DiskCounters{1000, 2000, 0};
        counters.net = {{"wlan0", {0, 0}}, {"wlan1", {0, 0}}, {"eth0", {0, 0}}, {"lo", {0, 0}}};
        // The loopback interface gets no kind, so its traffic belongs to neither Wi-Fi nor
        // Ethernet.
        counters.kinds = {{"wlan0", InterfaceKind::wifi}, {"wlan1", InterfaceKind::wifi}, {"eth0", InterfaceKind::ethernet}};
    }
    SystemMetricsSample tick()
    {
        scheduler.advance(platform::seconds(1.0));
        return monitor.latest();
    }

    platform::VirtualScheduler scheduler;
    platform::SimSystemCounters counters;
    SystemMetricsMonitor monitor{counters, scheduler};
};

TEST_F(SystemMetricsMonitorTest, LatestBeforeTheFirstSampleIsAllZero)
{
    EXPECT_EQ(monitor.latest(), SystemMetricsSample{});
    EXPECT_FALSE(monitor.latest().gpu);
}

TEST_F(SystemMetricsMonitorTest, FirstSampleHasNoRatesTheSecondMeasuresThePeriod)
{
    counters.gpu = 12.0;
    monitor.start();
    // start() has taken this sample itself; the clock has not moved.
    SystemMetricsSample first = monitor.latest();
    EXPECT_EQ(first.cpu, 0);
    EXPECT_EQ(first.diskReadBps, 0);
    EXPECT_EQ(first.memUsed, 300U);
    EXPECT_EQ(first.gpu, 12.0);

    counters.cpu = platform::CpuTicks{150, 1100};
    counters.disk = platform::DiskCounters{3048, 2512, 250};
    counters.net["wlan0"] = {1000, 10};
    counters.net["wlan1"] = {500, 20};
    counters.net["eth0"] = {70, 7};
    counters.net["lo"] = {99999, 99999};
    // Over one second: CPU (150 - 100) / (1100 - 1000) = 50 %, disk reads 3048 - 1000 = 2048
    // bytes, and 250 ms of activity is 25 %. The two Wi-Fi interfaces are added up, 1000 + 500
    // received.
    const SystemMetricsSample second = tick();
    EXPECT_DOUBLE_EQ(second.cpu, 50.0);
    EXPECT_DOUBLE_EQ(second.diskReadBps, 2048.0);
    EXPECT_DOUBLE_EQ(second.diskWriteBps, 512.0);
    EXPECT_DOUBLE_EQ(second.diskActivePercent, 25.0);
    EXPECT_DOUBLE_EQ(second.wifiRxBps, 1500.0);
    EXPECT_DOUBLE_EQ(second.wifiTxBps, 30.0);
    EXPECT_DOUBLE_EQ(second.ethRxBps, 70.0);
}

TEST_F(SystemMetricsMonitorTest, CountersThatGoBackGiveRateZero)
{
    monitor.start();
    counters.disk = platform::DiskCounters{10, 20, 0};
    counters.net["eth0"] = {5000000000ULL, 0};
    tick();
    counters.net["eth0"] = {3, 0}; // reset
    // Busy ticks fall from 100 to 50 while the total grows; the share is zero, not negative.
    counters.cpu = platform::CpuTicks{50, 1200};
    const SystemMetricsSample sample = tick();
    EXPECT_EQ(sample.diskReadBps, 0);
    EXPECT_EQ(sample.ethRxBps, 0);
    EXPECT_EQ(sample.cpu, 0);
}

TEST_F(SystemMetricsMonitorTest, AFailedDiskReadKeepsNoZeroBase)
{
    monitor.start();
    counters.disk.reset();
    EXPECT_EQ(tick().diskReadBps, 0);
    // Had the failed read been kept as zero, all 5096 bytes would seem to have been read in the
    // last second.
    counters.disk = platform::DiskCounters{1000 + 4096, 2000, 0};
    // Two seconds since the last good reading.
    EXPECT_DOUBLE_EQ(tick().diskReadBps, 2048.0);
}

TEST_F(SystemMetricsMonitorTest, AFailedCpuReadMeasuresTheNextAgainstTheLastGoodOne)
{
    monitor.start();
    counters.cpu.reset();
    EXPECT_EQ(tick().cpu, 0);
    // Against the reading at the start: 300 busy ticks of 1000 are 30 %.
    counters.cpu = platform::CpuTicks{400, 2000};
    EXPECT_DOUBLE_EQ(tick().cpu, 30.0);
}

TEST_F(SystemMetricsMonitorTest, AnInterfaceCountsFromItsSecondReadingAndKindsAreCachedThirtySeconds)
{
    monitor.start();
    EXPECT_EQ(counters.kindReads, 1);
    counters.net["wlan2"] = {100000, 0};
    counters.kinds["wlan2"] = InterfaceKind::wifi;
    EXPECT_EQ(tick().wifiRxBps, 0);
    counters.net["wlan2"] = {100100, 0};
    EXPECT_EQ(tick().wifiRxBps, 0); // its kind is not known before the cache expires
    // Brings the clock to 30 s, when the kinds are read again and wlan2 becomes known. Its counter
    // stood at 100100 then, so the next second gives 100 bytes.
    scheduler.advance(platform::seconds(28.0));
    EXPECT_EQ(counters.kindReads, 2);
    counters.net["wlan2"] = {100200, 0};
    EXPECT_DOUBLE_EQ(tick().wifiRxBps, 100.0);
}

TEST_F(SystemMetricsMonitorTest, HistoryKeepsTheLastSixtyAndStoppingKeepsIt)
{
    monitor.start();
    // With the sample start() takes there are sixty-one, one more than the history holds, so the
    // first, with 300 in use, drops out.
    for (int index = 0; index < 60; ++index) {
        counters.mem = platform::MemoryFigures{static_cast<std::uint64_t>(index + 1), 1000};
        tick();
    }
    const auto& history = monitor.history().get();
    ASSERT_EQ(history.size(), 60U);
    EXPECT_EQ(history.front().memUsed, 1U); // the second sample taken
    monitor.stop();
    scheduler.advance(platform::seconds(5.0));
    EXPECT_EQ(monitor.history().get().back().memUsed, 60U);
    EXPECT_FALSE(monitor.isRunning());
}

TEST_F(SystemMetricsMonitorTest, ADestroyedMonitorLeavesNoTimerBehind)
{
    {
        // The fixture's own monitor is not started here, so the one pending timer is this
        // monitor's.
        SystemMetricsMonitor local(counters, scheduler);
        local.start();
        EXPECT_EQ(scheduler.pendingCount(), 1u) << "its sampling timer";
    }
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

} // namespace
} // namespace tervalin::app
