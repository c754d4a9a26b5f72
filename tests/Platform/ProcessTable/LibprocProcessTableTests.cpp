/*
 * Checks the process table against real processes: the test program itself and forked children
 * that sleep, stop, spin or exit. A child reaches its state some time after the fork, so the tests
 * poll with waitFor instead of reading once. ChildProcess kills and reaps its child when it goes
 * out of scope, which is what ends the bodies that never return.
 */
#include "Platform/ProcessTable/linux/LibprocProcessTable.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <pwd.h>

namespace platform {
namespace {

using testing::ChildProcess;
using Clock = std::chrono::steady_clock;


// Polls the table until `pid` satisfies `accept`, for at most ten seconds.
std::optional<ProcessRecord> waitFor(LibprocProcessTable& table, pid_t pid,
                                     const std::function<bool(const ProcessRecord&)>& accept)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        // A process that cannot be read and one that is not yet as wanted are treated alike: both
        // lead to another try after a short sleep.
        if (auto record = table.readProcess(pid); record && accept(*record))
            return record;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

TEST(LibprocProcessTableTest, ListsOurOwnProcessWithItsUserAndName)
{
    LibprocProcessTable table;
    const auto all = table.listProcesses();
    ASSERT_TRUE(all);
    const auto self = std::find_if(all->begin(), all->end(), [](const ProcessRecord& record) {
        return record.identity.pid == getpid();
    });
    ASSERT_NE(self, all->end());
    // This is the name of the test executable, so renaming that target breaks the test. At 25
    // characters it is longer than the 15 Linux keeps as a command name, so a shortened name would
    // fail here.
    EXPECT_EQ(self->name, "PlatformProcessTableTests");
    EXPECT_EQ(self->effectiveUser, geteuid());
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(self->userName, entry->pw_name);
    EXPECT_GT(self->memoryBytes, 0U);
    EXPECT_GT(self->identity.startTicks, 0U);
    EXPECT_GE(table.coreCount(), 1U);
}

TEST(LibprocProcessTableTest, StatesOfSleepingStoppedAndZombieChildren)
{
    LibprocProcessTable table;
    ChildProcess sleeping(testing::sleepForever);
    ChildProcess stopped(testing::sleepForever);
    // Its body returns at once and nothing reaps it before the destructor, so it remains a zombie
    // for as long as the test looks.
    ChildProcess zombie([] {});
    kill(stopped.pid(), SIGSTOP);
    EXPECT_TRUE(waitFor(table, sleeping.pid(), [](const auto& r) { return r.state == 'S'; }));
    EXPECT_TRUE(waitFor(table, stopped.pid(), [](const auto& r) { return r.state == 'T'; }));
    EXPECT_TRUE(waitFor(table, zombie.pid(), [](const auto& r) { return r.state == 'Z'; }));
}

TEST(LibprocProcessTableTest, ABusyChildEarnsCpuTimeASleepingOneDoesNot)
{
    LibprocProcessTable table;
    ChildProcess sleeping(testing::sleepForever);
    ChildProcess busy([] {
        // The atomic operation gives the endless loop an effect the compiler must respect; a loop
        // without any could be assumed to end.
        std::atomic<unsigned long> spin{0};
        for (;;)
            spin.fetch_add(1, std::memory_order_relaxed);
    });
    // Waiting for the sleep first puts the child's start-up work before the baseline, so the
    // comparison for equal ticks at the end can hold.
    ASSERT_TRUE(waitFor(table, sleeping.pid(), [](const auto& r) { return r.state == 'S'; }));
    const auto busyBefore = table.readProcess(busy.pid());
    const auto sleepingBefore = table.readProcess(sleeping.pid());
    ASSERT_TRUE(busyBefore && sleepingBefore);
    // A quarter of a second of processor time, however busy the machine is:
    // on an idle one that takes a quarter of a second.
    const auto busyLater = waitFor(table, busy.pid(), [&](const ProcessRecord& record) {
        // At 100 ticks per second, for example, the child has to gain 25 ticks over the first
        // reading.
        return static_cast<double>(record.cpuTicks - busyBefore->cpuTicks) >= 0.25 * table.ticksPerSecond();
    });
    ASSERT_TRUE(busyLater);
    EXPECT_EQ(busyLater->state, 'R');
    const auto sleepingLater = table.readProcess(sleeping.pid());
    ASSERT_TRUE(sleepingLater);
    EXPECT_EQ(sleepingLater->cpuTicks, sleepingBefore->cpuTicks);
}

TEST(LibprocProcessTableTest, AReapedChildIsNotRead)
{
    LibprocProcessTable table;
    ChildProcess gone([] {});
    // Without this the ended child would still be in the table as a zombie, as the test of states
    // shows.
    gone.reap();
    EXPECT_FALSE(table.readProcess(gone.pid()));
    EXPECT_FALSE(table.readProcess(0));
}

} // namespace
} // namespace platform
