// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/ProcessTable/linux/ProcfsProcessTable.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include <pwd.h>

namespace platform {
namespace {

using testing::ChildProcess;
using Clock = std::chrono::steady_clock;


// Polls the table until `pid` satisfies `accept`, for at most ten seconds.
std::optional<ProcessRecord> waitFor(ProcfsProcessTable& table, pid_t pid,
                                     const std::function<bool(const ProcessRecord&)>& accept)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        // A pid that cannot be read yet is no failure here: the loop goes on until the record both
        // exists and is accepted.
        if (auto record = table.readProcess(pid); record && accept(*record))
            return record;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

TEST(ProcfsProcessTableTest, ListsOurOwnProcessWithItsUserAndName)
{
    ProcfsProcessTable table;
    std::vector<ProcessRecord> all;
    ASSERT_TRUE(table.listProcesses(all));
    const auto self = std::find_if(all.begin(), all.end(), [](const ProcessRecord& record) {
        return record.identity.pid == getpid();
    });
    ASSERT_NE(self, all.end());
    // At 25 characters this name is longer than the 15 the kernel keeps, which would give
    // "PlatformProcess". The match shows that the command line was used to complete it.
    EXPECT_EQ(self->name, "PlatformProcessTableTests");
    EXPECT_EQ(self->effectiveUser, geteuid());
    // The entry belongs to the C library and is not freed; a later getpwuid call may overwrite it.
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(self->userName, entry->pw_name);
    EXPECT_GT(self->memoryBytes, 0U);
    EXPECT_GT(self->identity.startTicks, 0U);
    EXPECT_GE(table.coreCount(), 1U);
}

TEST(ProcfsProcessTableTest, StatesOfSleepingStoppedAndZombieChildren)
{
    ProcfsProcessTable table;
    ChildProcess sleeping(testing::sleepForever);
    ChildProcess stopped(testing::sleepForever);
    // The body returns at once, so the child exits and stays a zombie until its parent waits for
    // it.
    ChildProcess zombie([] {});
    // SIGSTOP cannot be caught or ignored, but it takes effect a little later, which is why the
    // state is polled below rather than read once.
    kill(stopped.pid(), SIGSTOP);
    EXPECT_TRUE(waitFor(table, sleeping.pid(), [](const auto& r) { return r.state == 'S'; }));
    EXPECT_TRUE(waitFor(table, stopped.pid(), [](const auto& r) { return r.state == 'T'; }));
    EXPECT_TRUE(waitFor(table, zombie.pid(), [](const auto& r) { return r.state == 'Z'; }));
}

TEST(ProcfsProcessTableTest, ABusyChildEarnsCpuTimeASleepingOneDoesNot)
{
    ProcfsProcessTable table;
    ChildProcess sleeping(testing::sleepForever);
    // The atomic addition keeps the endless loop well defined. A loop with no side effects could
    // be removed by the compiler, and the child would then earn no processor time.
    ChildProcess busy([] {
        std::atomic<unsigned long> spin{0};
        for (;;)
            spin.fetch_add(1, std::memory_order_relaxed);
    });
    // The child must have settled into its sleep before its first reading is taken. Ticks spent on
    // starting up would otherwise fall between the two readings and break the equality at the end.
    ASSERT_TRUE(waitFor(table, sleeping.pid(), [](const auto& r) { return r.state == 'S'; }));
    const auto busyBefore = table.readProcess(busy.pid());
    const auto sleepingBefore = table.readProcess(sleeping.pid());
    ASSERT_TRUE(busyBefore && sleepingBefore);
    // A quarter of a second of processor time, however busy the machine is:
    // on an idle one that takes a quarter of a second.
    const auto busyLater = waitFor(table, busy.pid(), [&](const ProcessRecord& record) {
        // At 100 ticks a second, for example, this asks for 25 ticks more than the first reading.
        return static_cast<double>(record.cpuTicks - busyBefore->cpuTicks) >= 0.25 * table.ticksPerSecond();
    });
    ASSERT_TRUE(busyLater);
    // R stands for runnable as well as running, so this holds even when the child is waiting for a
    // free processor.
    EXPECT_EQ(busyLater->state, 'R');
    const auto sleepingLater = table.readProcess(sleeping.pid());
    ASSERT_TRUE(sleepingLater);
    EXPECT_EQ(sleepingLater->cpuTicks, sleepingBefore->cpuTicks);
}

TEST(ProcfsProcessTableTest, AReapedChildIsNotRead)
{
    ProcfsProcessTable table;
    ChildProcess gone([] {});
    // Once waited for, the pid has no entry in /proc any more, unlike the zombie above, which can
    // still be read. Pid 0 has no folder there at all.
    gone.reap();
    EXPECT_FALSE(table.readProcess(gone.pid()));
    EXPECT_FALSE(table.readProcess(0));
}

using namespace std::string_literals;

// A fixture /proc: a folder per process holding its stat line, statm and
// command line as the kernel writes them.
class ProcfsProcessTableFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so it needs a writable string, and the root can
        // be taken from it only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "proc-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // The table is made here because its root is not known earlier. It lives through the whole
        // test, so that later listings meet whatever it remembers from the earlier ones.
        table_.emplace(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // A process started at `start` ticks with `resident` pages, `shared` of
    // them shared; `arguments` NUL-separated as in the kernel's file.
    void put(pid_t pid, const std::string& kernelName, char state, std::uint64_t start, std::uint64_t resident,
             std::uint64_t shared, const std::string& arguments)
    {
        const auto folder = root_ / std::to_string(pid);
        std::filesystem::create_directories(folder);
        // Processor time is given as 7 user and 3 system ticks, so a process put here has used 10.
        // The stream truncates the file and closes at the end of the statement, so putting the
        // same pid again replaces the process before the next listing.
        std::ofstream(folder / "stat") << pid << " (" << kernelName << ") " << state
                                       << " 1 1 1 0 -1 4194560 10 0 0 0 7 3 0 0 20 0 1 0 " << start << " 1000 "
                                       << resident << " 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
        std::ofstream(folder / "statm") << "1000 " << resident << " " << shared << " 1 0 50 0\n";
        // The string is written by its length, so the NULs between the arguments reach the file.
        std::ofstream(folder / "cmdline", std::ios::binary) << arguments;
    }
    std::vector<ProcessRecord> list()
    {
        EXPECT_TRUE(table_->listProcesses(records_));
        return records_;
    }
    // Lists afresh on each call and returns a reference into the shared records, which the next
    // listing refills. Copy out what must outlast that.
    const ProcessRecord& only()
    {
        list();
        EXPECT_EQ(records_.size(), 1U);
        return records_.front();
    }

    std::filesystem::path root_;
    std::optional<ProcfsProcessTable> table_;
    std::vector<ProcessRecord> records_;
};

TEST_F(ProcfsProcessTableFixture, ReadsNamesPastParenthesesTheirTimesAndTheirOwnMemory)
{
    // The s suffix keeps the bytes after the first NUL, which a plain literal would lose on
    // conversion. The kernel name is cut to 15 characters and holds parentheses, so both rules are
    // tried at once.
    put(42, "a (b) c-with-a-", 'S', 98765, 300, 120, "/opt/tool/a (b) c-with-a-long-name\0--flag\0"s);
    put(43, "kworker/0:1", 'I', 50, 0, 0, "");
    std::vector<ProcessRecord> records(5);
    ASSERT_TRUE(table_->listProcesses(records));
    ASSERT_EQ(records.size(), 2U) << "the caller's spare records are dropped";
    // Folder entries come in no fixed order, so the records are sorted before they are checked by
    // position.
    std::sort(records.begin(), records.end(),
              [](const auto& a, const auto& b) { return a.identity.pid < b.identity.pid; });
    EXPECT_EQ(records[0].name, "a (b) c-with-a-long-name");
    EXPECT_EQ(records[0].identity, (ProcessIdentity{42, 98765}));
    EXPECT_EQ(records[0].state, 'S');
    EXPECT_EQ(records[0].cpuTicks, 10U);
    // Own memory is the resident pages less the shared ones: 300 - 120 = 180 pages.
    EXPECT_EQ(records[0].memoryBytes, 180U * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(records[0].effectiveUser, geteuid()) << "the owner of the process's files";
    EXPECT_EQ(records[1].name, "kworker/0:1") << "no command line: the kernel's name";
    EXPECT_EQ(records[1].memoryBytes, 0U);
}

TEST_F(ProcfsProcessTableFixture, AnExecANewResidentSizeOrAReusedPidIsReadAfresh)
{
    put(42, "python3", 'S', 100, 300, 100, "/usr/bin/python3.11\0script\0"s);
    EXPECT_EQ(only().name, "python3.11");
    EXPECT_EQ(only().memoryBytes, 200U * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)));

    // Pid and start time stay the same, as they do across an exec, so a table that remembers names
    // by those two alone would still answer "python3.11".
    put(42, "tool", 'R', 100, 300, 100, "/usr/bin/tool\0"s);
    EXPECT_EQ(only().name, "tool") << "an exec changes the kernel's name";

    // Only the resident size differs from the put before, so a remembered size would show here:
    // 500 - 100 = 400 pages, not 200.
    put(42, "tool", 'R', 100, 500, 100, "/usr/bin/tool\0"s);
    EXPECT_EQ(only().memoryBytes, 400U * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)));

    // The kernel's name is still "tool", which also begins "toolbox". The start time, 700 in place
    // of 100, is what marks this as another process.
    put(42, "tool", 'S', 700, 30, 10, "/usr/local/bin/toolbox\0"s);
    EXPECT_EQ(only().name, "toolbox") << "the pid now names another process";
    EXPECT_EQ(only().memoryBytes, 20U * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)));
}

TEST_F(ProcfsProcessTableFixture, AProcessGoneWhileTheFolderIsReadIsNotListed)
{
    put(42, "sleep", 'S', 100, 30, 10, "sleep\0"s);
    // A numbered folder without a stat file stands for a process that ended between the folder's
    // listing and the reading of its files. "self" is a name in /proc that is not a pid.
    std::filesystem::create_directories(root_ / "77");
    std::filesystem::create_directories(root_ / "self");
    EXPECT_EQ(only().identity.pid, 42);
    EXPECT_FALSE(table_->readProcess(77));
}

} // namespace
} // namespace platform
