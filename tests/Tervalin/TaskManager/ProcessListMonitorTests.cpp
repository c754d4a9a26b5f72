// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/CounterArithmetic.h"
#include "Tervalin/TaskManager/CpuTickLedger.h"
#include "Tervalin/TaskManager/ProcessListMonitor.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/ProcessTable/sim/SimProcessTable.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace tervalin::app {
namespace {

// Checks how process ticks become CPU shares, from the bare counter arithmetic through the tick
// ledger up to the monitor that publishes the list. The monitor tests run on a virtual clock and a
// simulated process table: a test changes the table, lets time pass, samples, then looks at the
// published rows. A reading runs on its own queue and its list reaches the main thread later, so
// nothing is published until the scheduler runs. A share needs two readings of the same pid and
// start ticks in successive passes; without them it is zero.
platform::ProcessRecord process(pid_t pid, std::uint64_t ticks, std::string name = "p", char state = 'S')
{
    platform::ProcessRecord record;
    // Start ticks follow from the pid, so process(10, …) made twice, with 1010 both times, is one
    // process going on. A test of a reused pid has to overwrite them.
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
    static std::shared_ptr<platform::SimProcessTable> twoCores()
    {
        auto table = std::make_shared<platform::SimProcessTable>();
        table->cores = 2;
        return table;
    }
    std::optional<SystemProcessInfo> row(pid_t pid)
    {
        // Hands out a copy, so a row that was found stays as it was when a later sample publishes.
        // Empty means the pid is not in the published list.
        for (const auto& info : monitor.processes().get()) {
            if (info.pid() == pid)
                return info;
        }
        return std::nullopt;
    }
    // A sample, read and published.
    void sample()
    {
        monitor.sample();
        scheduler.runUntilIdle();
    }

    // Members are built in this order and destroyed in reverse: the table has its two cores before
    // the monitor reads them, and the monitor goes before the scheduler and the queue it uses.
    platform::VirtualScheduler scheduler;
    std::shared_ptr<platform::SimProcessTable> sharedTable = twoCores();
    platform::SimProcessTable& table = *sharedTable;
    const std::shared_ptr<platform::Queue> readings = scheduler.makeSerialQueue("readings");
    ProcessListMonitor monitor{sharedTable, scheduler, readings};
};

TEST_F(ProcessListMonitorTest, FirstSampleIsZeroThenSharesOverAllCores)
{
    table.put(process(10, 0));
    table.put(process(11, 0));
    monitor.start();
    // start() asks for a first reading at once; this run publishes it without moving the clock,
    // which gives the next one its base.
    scheduler.runUntilIdle();
    ASSERT_TRUE(row(10));
    EXPECT_EQ(row(10)->cpuPercent, 0);
    // 2 s on 2 cores is 400 ticks of room: 100 ticks are 25 %, 1000 clamp.
    table.processes[10].cpuTicks = 100;
    table.processes[11].cpuTicks = 1000;
    // One period of the monitor's own timer. The reading and its publication both happen within
    // the advance, so no further run is needed.
    scheduler.advance(platform::seconds(2.0));
    EXPECT_DOUBLE_EQ(row(10)->cpuPercent, 25.0);
    EXPECT_DOUBLE_EQ(row(11)->cpuPercent, 100.0);
}

TEST_F(ProcessListMonitorTest, ThePidZeroEntryNeverAppearsAndStatesAreWords)
{
    table.put(process(0, 0));
    table.put(process(5, 0, "z", 'Z'));
    // A state with no word of its own is shown as a dash.
    table.put(process(6, 0, "x", 'X'));
    sample();
    EXPECT_FALSE(row(0));
    EXPECT_EQ(row(5)->status, "Zombie");
    EXPECT_EQ(row(6)->status, "—");
}

TEST_F(ProcessListMonitorTest, AFailedListingKeepsThePublishedList)
{
    table.put(process(10, 0));
    sample();
    table.failListing = true;
    int publications = 0;
    // Subscribing does not deliver the list already there, so the count stays at zero unless
    // something new is published.
    const auto watch = monitor.processes().subscribe([&](const auto&) { ++publications; });
    scheduler.advance(platform::seconds(1.0));
    sample();
    EXPECT_EQ(publications, 0);
    ASSERT_TRUE(row(10));
    // The next good sample measures against the last good one.
    table.failListing = false;
    // The last good sample was at 0 s and this one is at 2 s: 100 ticks of 400 are 25 %. Had the
    // failed pass at 1 s moved the base, they would be 100 of 200, or 50 %.
    table.processes[10].cpuTicks = 100;
    scheduler.advance(platform::seconds(1.0));
    sample();
    EXPECT_DOUBLE_EQ(row(10)->cpuPercent, 25.0);
}

TEST_F(ProcessListMonitorTest, AnUnreadableProcessIsLeftOutAndStartsAfreshAtZero)
{
    table.put(process(10, 0));
    sample();
    table.unreadable.insert(10);
    table.processes[10].cpuTicks = 5000;
    scheduler.advance(platform::seconds(2.0));
    sample();
    EXPECT_FALSE(row(10));
    // The pass at 2 s had no figure for pid 10, so the one at 4 s has nothing to measure against.
    // The 5000 ticks count as a first reading and give zero, not a full load.
    table.unreadable.clear();
    scheduler.advance(platform::seconds(2.0));
    sample();
    ASSERT_TRUE(row(10));
    EXPECT_EQ(row(10)->cpuPercent, 0);
}

TEST_F(ProcessListMonitorTest, AReusedPidStartsAtZero)
{
    table.put(process(10, 50));
    sample();
    auto newcomer = process(10, 900);
    // Other start ticks under the same pid make it another process. Matched by pid alone, 900 - 50
    // = 850 ticks in a room of 400 would show as 100 %.
    newcomer.identity.startTicks = 99999;
    table.put(newcomer);
    scheduler.advance(platform::seconds(2.0));
    sample();
    EXPECT_EQ(row(10)->cpuPercent, 0);
}

TEST_F(ProcessListMonitorTest, StartTwiceKeepsOneTimerAndStopEndsIt)
{
    table.put(process(10, 0));
    monitor.start();
    monitor.start();
    scheduler.runUntilIdle();
    int publications = 0;
    const auto watch = monitor.processes().subscribe([&](const auto&) { ++publications; });
    scheduler.advance(platform::seconds(4.0));
    // Four seconds hold two periods of 2 s; a second timer would have doubled the count.
    EXPECT_EQ(publications, 2);
    monitor.stop();
    monitor.stop();
    scheduler.advance(platform::seconds(4.0));
    EXPECT_EQ(publications, 2);
    EXPECT_FALSE(monitor.isRunning());
}

// A process in uninterruptible sleep holds the read of its command line for
// as long as it sleeps. That wait is the readings' queue's, never the main
// thread's, which keeps the list it has meanwhile; the ticks it missed make
// one reading after it, not one each.
TEST_F(ProcessListMonitorTest, AReadingThatWaitsOnAProcessNeverHoldsTheMainThread)
{
    table.put(process(10, 0));
    sample();
    table.put(process(11, 0, "stuck", 'D'));
    std::vector<bool> readOnMain;
    bool asleep = true;
    table.whileReading = [&](pid_t pid) {
        readOnMain.push_back(scheduler.mainQueue()->isCurrent());
        // The exchange lets the 30 s pass on the first read of pid 11 alone; later reads of it
        // return at once.
        if (pid == 11 && std::exchange(asleep, false))
            scheduler.elapse(platform::seconds(30.0));
    };
    int publications = 0;
    const auto watch = monitor.processes().subscribe([&](const auto&) { ++publications; });
    monitor.start();
    EXPECT_TRUE(readOnMain.empty()) << "nothing is read while the main thread asks";
    // The reading waits 30 s; the main thread keeps the list it has.
    scheduler.runUntilIdle();
    // One pass over two processes has been read, but its list has not come to the main thread yet,
    // so pid 11 is still missing from the rows.
    EXPECT_EQ(readOnMain.size(), 2U);
    EXPECT_EQ(publications, 0);
    EXPECT_FALSE(row(11));
    // Publishes the late list and makes one more reading. Thirty seconds span fifteen periods, yet
    // there are four reads in all, two for each pass, and two publications.
    scheduler.runUntilIdle();
    EXPECT_EQ(publications, 2);
    EXPECT_EQ(readOnMain, std::vector<bool>(4, false));
    ASSERT_TRUE(row(11));
    EXPECT_EQ(row(11)->status, "Sleeping");
}

TEST_F(ProcessListMonitorTest, RowsFilledAgainShowOnlyTheCurrentFigures)
{
    // A sample refills the rows of the one before last: names, users and
    // states of other lengths must not leave anything of the old ones.
    const std::string longName = "a-program-with-a-name-far-longer-than-any-short-string";
    auto renamed = process(10, 0, longName, 'R');
    renamed.userName = "a-user-with-a-long-login-name";
    table.put(renamed);
    table.put(process(11, 0, "short", 'Z'));
    // Sampled twice, so that the third sample below writes over rows that held the long name and
    // user.
    sample();
    sample();
    table.processes.erase(10);
    table.put(process(9, 40, "x", 'S'));
    auto reused = process(11, 10, longName + "-too", 'T');
    reused.identity.startTicks = 777;
    table.put(reused);
    scheduler.advance(platform::seconds(2.0));
    sample();
    const auto& rows = monitor.processes().get();
    ASSERT_EQ(rows.size(), 2U);
    for (const auto& [pid, name, status] : {std::tuple<pid_t, std::string, std::string>{9, "x", "Sleeping"},
                                            {11, longName + "-too", "Stopped"}}) {
        const auto shown = row(pid);
        ASSERT_TRUE(shown) << pid;
        EXPECT_EQ(shown->name, name);
        EXPECT_EQ(shown->user, "ann");
        EXPECT_EQ(shown->status, status);
        EXPECT_EQ(shown->cpuPercent, 0) << "new to the list, or a pid now naming another process";
        EXPECT_EQ(shown->memoryBytes, 4096U);
    }
    EXPECT_EQ(row(11)->identity.startTicks, 777U);
}

TEST(CpuTickLedgerTest, SharesFollowEachProcessInWhateverOrderItIsRead)
{
    platform::SimProcessTable table;
    CpuTickLedger ledger(table);
    // The newcomer has b's pid but other start ticks, so the two must not share a base.
    const platform::ProcessIdentity a{10, 1}, b{20, 1}, c{30, 1}, newcomer{20, 500};
    ledger.beginPass(platform::seconds(0.0));
    ledger.share(c, 300);
    ledger.share(a, 100);
    ledger.share(b, 200);
    ledger.endPass();
    // 1 s on 1 core at 100 ticks a second: a tick is 1 %.
    ledger.beginPass(platform::seconds(1.0));
    EXPECT_DOUBLE_EQ(ledger.share(newcomer, 250), 0.0) << "the pid went to another process";
    EXPECT_DOUBLE_EQ(ledger.share(c, 350), 50.0);
    EXPECT_DOUBLE_EQ(ledger.share(a, 110), 10.0);
    ledger.endPass();
    ledger.beginPass(platform::seconds(2.0));
    // The pass at 1 s held pid 20 as the newcomer, so b's 200 ticks from the first pass no longer
    // count.
    EXPECT_DOUBLE_EQ(ledger.share(b, 260), 0.0) << "not measured in the pass before";
    EXPECT_DOUBLE_EQ(ledger.share(a, 130), 20.0);
    EXPECT_DOUBLE_EQ(ledger.share(newcomer, 270), 20.0);
    ledger.endPass();
    // A pass begun and not ended changes nothing.
    ledger.beginPass(platform::seconds(3.0));
    ledger.share(a, 9000);
    // Beginning again drops the 9000 ticks. The base is still the pass ended at 2 s, so a gives
    // 135 - 130 = 5 ticks in one second. c was not read in that pass and starts again at zero.
    ledger.beginPass(platform::seconds(3.0));
    EXPECT_DOUBLE_EQ(ledger.share(a, 135), 5.0);
    EXPECT_DOUBLE_EQ(ledger.share(c, 360), 0.0);
}

TEST(CounterArithmeticTest, CountersThatGoBackGiveZero)
{
    struct Case {
        std::uint64_t previous, current;
        double seconds, rate;
    };
    // The counters are unsigned: 100 - 300 would wrap to a huge number, so a lower current value
    // has to give zero before any subtraction counts. A period of zero gives zero too, not a
    // division by it.
    const Case cases[] = {
        {100, 300, 2.0, 100.0},                 // growing
        {300, 100, 1.0, 0.0},                   // a disk detached
        {4294967000ULL, 200, 1.0, 0.0},         // a 32-bit interface counter wrapped
        {UINT64_MAX - 5, 3, 1.0, 0.0},          // a tick counter wrapped
        {100, 300, 0.0, 0.0},                   // no period
    };
    for (const auto& c : cases)
        EXPECT_EQ(counterRate(c.previous, c.current, c.seconds), c.rate) << c.previous << " → " << c.current;
    // The CPU share keeps the same rule when ticks fall from 500 to 100.
    EXPECT_EQ(cpuShare(500, 100, 2.0, 100, 1), 0.0);
}

} // namespace
} // namespace tervalin::app
