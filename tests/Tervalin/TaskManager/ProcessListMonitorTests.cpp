#include "Tervalin/TaskManager/CounterArithmetic.h"
#include "Tervalin/TaskManager/ProcessListMonitor.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/ProcessTable/sim/SimProcessTable.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

platform::ProcessRecord process(pid_t pid, std::uint64_t ticks, std::string name = "p", char state = 'S')
{
    platform::ProcessRecord record;
    record.identity = {pid, 1000U + static_cast<std::uint64_t>(pid)};
    record.name = std::move(name);
    record.userName = "ann";
    record.state = state;
    record.cpuTicks = ticks;
    record.memoryBytes = 4096;
    return record;
}

class ProcessListMonitorTest : public ::testing::Test {
protected:
    // The monitor reads the core count once, when it is made.
    static platform::SimProcessTable& twoCores(platform::SimProcessTable& table)
    {
        table.cores = 2;
        return table;
    }
    std::optional<SystemProcessInfo> row(pid_t pid)
    {
        for (const auto& info : monitor.processes().get()) {
            if (info.pid() == pid)
                return info;
        }
        return std::nullopt;
    }

    platform::VirtualScheduler scheduler;
    platform::SimProcessTable table;
    ProcessListMonitor monitor{twoCores(table), scheduler};
};

TEST_F(ProcessListMonitorTest, FirstSampleIsZeroThenSharesOverAllCores)
{
    table.put(process(10, 0));
    table.put(process(11, 0));
    monitor.start();
    ASSERT_TRUE(row(10));
    EXPECT_EQ(row(10)->cpuPercent, 0);
    // 2 s on 2 cores is 400 ticks of room: 100 ticks are 25 %, 1000 clamp.
    table.processes[10].cpuTicks = 100;
    table.processes[11].cpuTicks = 1000;
    scheduler.advance(platform::seconds(2.0));
    EXPECT_DOUBLE_EQ(row(10)->cpuPercent, 25.0);
    EXPECT_DOUBLE_EQ(row(11)->cpuPercent, 100.0);
}

TEST_F(ProcessListMonitorTest, ThePidZeroEntryNeverAppearsAndStatesAreWords)
{
    table.put(process(0, 0));
    table.put(process(5, 0, "z", 'Z'));
    table.put(process(6, 0, "x", 'X'));
    monitor.sample();
    EXPECT_FALSE(row(0));
    EXPECT_EQ(row(5)->status, "Zombie");
    EXPECT_EQ(row(6)->status, "—");
}

TEST_F(ProcessListMonitorTest, AFailedListingKeepsThePublishedList)
{
    table.put(process(10, 0));
    monitor.sample();
    table.failListing = true;
    int publications = 0;
    const auto watch = monitor.processes().subscribe([&](const auto&) { ++publications; });
    scheduler.advance(platform::seconds(1.0));
    monitor.sample();
    EXPECT_EQ(publications, 0);
    ASSERT_TRUE(row(10));
    // The next good sample measures against the last good one.
    table.failListing = false;
    table.processes[10].cpuTicks = 100;
    scheduler.advance(platform::seconds(1.0));
    monitor.sample();
    EXPECT_DOUBLE_EQ(row(10)->cpuPercent, 25.0);
}

TEST_F(ProcessListMonitorTest, AnUnreadableProcessIsLeftOutAndStartsAfreshAtZero)
{
    table.put(process(10, 0));
    monitor.sample();
    table.unreadable.insert(10);
    table.processes[10].cpuTicks = 5000;
    scheduler.advance(platform::seconds(2.0));
    monitor.sample();
    EXPECT_FALSE(row(10));
    table.unreadable.clear();
    scheduler.advance(platform::seconds(2.0));
    monitor.sample();
    ASSERT_TRUE(row(10));
    EXPECT_EQ(row(10)->cpuPercent, 0);
}

TEST_F(ProcessListMonitorTest, AReusedPidStartsAtZero)
{
    table.put(process(10, 50));
    monitor.sample();
    auto newcomer = process(10, 900);
    newcomer.identity.startTicks = 99999;
    table.put(newcomer);
    scheduler.advance(platform::seconds(2.0));
    monitor.sample();
    EXPECT_EQ(row(10)->cpuPercent, 0);
}

TEST_F(ProcessListMonitorTest, StartTwiceKeepsOneTimerAndStopEndsIt)
{
    table.put(process(10, 0));
    monitor.start();
    monitor.start();
    int publications = 0;
    const auto watch = monitor.processes().subscribe([&](const auto&) { ++publications; });
    scheduler.advance(platform::seconds(4.0));
    EXPECT_EQ(publications, 2);
    monitor.stop();
    monitor.stop();
    scheduler.advance(platform::seconds(4.0));
    EXPECT_EQ(publications, 2);
    EXPECT_FALSE(monitor.isRunning());
}

TEST(CounterArithmeticTest, CountersThatGoBackGiveZero)
{
    struct Case {
        std::uint64_t previous, current;
        double seconds, rate;
    };
    const Case cases[] = {
        {100, 300, 2.0, 100.0},                 // growing
        {300, 100, 1.0, 0.0},                   // a disk detached
        {4294967000ULL, 200, 1.0, 0.0},         // a 32-bit interface counter wrapped
        {UINT64_MAX - 5, 3, 1.0, 0.0},          // a tick counter wrapped
        {100, 300, 0.0, 0.0},                   // no period
    };
    for (const auto& c : cases)
        EXPECT_EQ(counterRate(c.previous, c.current, c.seconds), c.rate) << c.previous << " → " << c.current;
    EXPECT_EQ(cpuShare(500, 100, 2.0, 100, 1), 0.0);
}

} // namespace
} // namespace tervalin::app
