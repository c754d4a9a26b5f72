// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/AppsTabModel.h"
#include "Tervalin/TaskManager/DetailsTabModel.h"
#include "Tervalin/TaskManager/TaskManagerTexts.h"

#include "Platform/Desktop/sim/SimWorkspace.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/ProcessTable/sim/SimProcessTable.h"

#include <gtest/gtest.h>

#include <csignal>

namespace tervalin::app {
namespace {

// Checks what the details and apps tabs do with the lists their monitors publish: searching,
// sorting, ending a task, changing a priority, and the texts shown. Rows come from the last
// published list, while signals and priority changes go straight to the process table. A process
// may end between the two and its pid be given away, so a selection carries the start ticks along
// with the pid. A returned text explains a refusal; an empty result means there is nothing to tell
// the user.
class DetailsTabModelTest : public ::testing::Test {
protected:
    DetailsTabModelTest()
    {
        // The digits 42 occur in three of the pids, and the orders by pid, name and memory all
        // differ, so a wrong column or direction shows.
        add(42, "Firefox", "ann", 30);
        add(1042, "bash", "root", 10);
        add(7, "sshd", "root", 20);
        add(420, "Terminal 2", "bob", 0);
        monitor.sample();
        scheduler.runUntilIdle();
    }
    void add(pid_t pid, std::string name, std::string user, std::uint64_t memory)
    {
        platform::ProcessRecord record;
        // The tests write identities out by hand from this rule: pid 42 has start ticks 542, and
        // pid 7 has 507.
        record.identity = {pid, 500U + static_cast<std::uint64_t>(pid)};
        record.name = std::move(name);
        record.userName = std::move(user);
        record.memoryBytes = memory;
        table.put(record);
    }
    // The rows as the tab shows them.
    std::vector<SystemProcessInfo> rows()
    {
        std::vector<SystemProcessInfo> shown;
        // The callback comes later, from the scheduler. It may hold a reference to the local list
        // because the run below ends before the function returns.
        model.orderRows([&shown](const std::vector<SystemProcessInfo>& ordered) { shown = ordered; });
        scheduler.runUntilIdle();
        return shown;
    }
    std::vector<pid_t> pids()
    {
        std::vector<pid_t> result;
        for (const auto& row : rows())
            result.push_back(row.pid());
        return result;
    }

    platform::VirtualScheduler scheduler;
    std::shared_ptr<platform::SimProcessTable> sharedTable = std::make_shared<platform::SimProcessTable>();
    platform::SimProcessTable& table = *sharedTable;
    // The model refers to the monitor and the table, so it is declared after them and destroyed
    // before them.
    ProcessListMonitor monitor{sharedTable, scheduler, scheduler.makeSerialQueue("readings")};
    DetailsTabModel model{monitor, table, scheduler, scheduler.makeSerialQueue("ordering")};
};

TEST_F(DetailsTabModelTest, SearchMatchesNameUserOrPidDigits)
{
    model.sortBy(ProcessColumn::pid);
    model.searchText = "42";
    // A pid matches by any part of its digits, and the order is by number: 420 before 1042.
    EXPECT_EQ(pids(), (std::vector<pid_t>{42, 420, 1042}));
    model.searchText = "ROOT";
    // Case does not matter, and the user's name is searched too: neither sshd nor bash has root in
    // its own name.
    EXPECT_EQ(pids(), (std::vector<pid_t>{7, 1042}));
    model.searchText = "fire";
    EXPECT_EQ(pids(), (std::vector<pid_t>{42}));
    EXPECT_EQ(DetailsTabModel::footerText(rows().size()), "1 processes");
}

// Sorting hundreds of rows takes its time: it is done off the main queue,
// and rows asked for again before they come are never shown, so a search
// typed quickly shows only what its last letter finds.
TEST_F(DetailsTabModelTest, RowsAreOrderedOffTheMainQueueAndOnlyTheLastAskedForAreShown)
{
    std::vector<std::vector<pid_t>> shown;
    const auto show = [&shown](const std::vector<SystemProcessInfo>& rows) {
        shown.emplace_back();
        for (const auto& row : rows)
            shown.back().push_back(row.pid());
    };
    model.sortBy(ProcessColumn::pid);
    model.searchText = "4";
    model.orderRows(show);
    model.searchText = "42";
    model.orderRows(show);
    EXPECT_TRUE(shown.empty());
    scheduler.runUntilIdle();
    // Both searches find the same three rows, so it is the single entry, not what it holds, that
    // shows the first request was dropped.
    EXPECT_EQ(shown, (std::vector<std::vector<pid_t>>{{42, 420, 1042}}));
}

TEST_F(DetailsTabModelTest, SortingByAHeaderAndAgainReverses)
{
    model.sortBy(ProcessColumn::memory);
    // Memory starts with the largest, 30, 20, 10, 0, whereas names and pids start with the
    // smallest.
    EXPECT_EQ(pids(), (std::vector<pid_t>{42, 7, 1042, 420}));
    model.sortBy(ProcessColumn::name);
    // Case is ignored: by plain character codes Firefox would come before bash.
    EXPECT_EQ(pids(), (std::vector<pid_t>{1042, 42, 7, 420}));
    model.sortBy(ProcessColumn::name);
    EXPECT_EQ(pids(), (std::vector<pid_t>{420, 7, 42, 1042}));
}

TEST_F(DetailsTabModelTest, TheTitleNamesASelectionTheSearchHides)
{
    model.select(platform::ProcessIdentity{42, 542});
    // The search hides pid 42, but the title takes its name from the monitor's whole list, so the
    // user still sees what would be ended.
    model.searchText = "sshd";
    EXPECT_EQ(model.confirmationTitle(), "End “Firefox” (PID 42)?");
    model.select(std::nullopt);
    EXPECT_EQ(model.confirmationTitle(), "End task?");
}

TEST_F(DetailsTabModelTest, EndingSendsTerminateOnlyToTheSelectedProcessStillRunning)
{
    model.select(platform::ProcessIdentity{42, 542});
    model.endSelectedProcess();
    ASSERT_EQ(table.sentSignals.size(), 1U);
    EXPECT_EQ(table.sentSignals[0].signal, SIGTERM);

    // Ended and its pid handed to another process before the confirmation.
    add(7, "newcomer", "ann", 1);
    // The monitor is not sampled again, so its list still has pid 7 with start ticks 507 while the
    // table now has 9. The selection below no longer fits the running process and no signal is
    // sent.
    table.processes[7].identity.startTicks = 9;
    model.select(platform::ProcessIdentity{7, 507});
    model.endSelectedProcess();
    model.select(platform::ProcessIdentity{0, 0});
    model.endSelectedProcess();
    EXPECT_EQ(table.sentSignals.size(), 1U);
}

TEST_F(DetailsTabModelTest, ARefusedPriorityChangeExplainsAndASuccessfulOneRefreshes)
{
    // Gives a copy of the row as last published, which a test can keep while the table changes
    // under it.
    const auto listed = [this](pid_t pid) {
        for (const auto& process : monitor.processes().get())
            if (process.pid() == pid)
                return process;
        return SystemProcessInfo{};
    };
    // The simulated table turns down requests for the pids in this set, as the system does without
    // the rights for them.
    table.refused.insert(7);
    const auto note = model.setPriority(listed(7), DetailsTabModel::highPriority);
    ASSERT_TRUE(note);
    EXPECT_EQ(*note, "Couldn’t change the priority of “sshd”. Linux only lets you lower the priority of your own "
                     "processes — raising it, or changing another user’s process, needs administrator rights.");
    int publications = 0;
    const auto watch = monitor.processes().subscribe([&](const auto&) { ++publications; });
    EXPECT_FALSE(model.setPriority(listed(42), DetailsTabModel::lowPriority));
    // The low priority is a nice value of 10; on Linux a higher value means a lower priority.
    EXPECT_EQ(table.priorityChanges, (std::vector<std::pair<pid_t, int>>{{42, 10}}));
    // The change has asked for a new sample, so the list shows it without waiting for the timer.
    scheduler.runUntilIdle();
    EXPECT_EQ(publications, 1);

    // Ended and its pid handed to another process since it was listed: the
    // priority goes to nobody, and no note either.
    SystemProcessInfo stale = listed(42);
    table.processes[42].identity.startTicks = 9;
    EXPECT_FALSE(model.setPriority(stale, DetailsTabModel::highPriority));
    EXPECT_EQ(table.priorityChanges.size(), 1U);
}

TEST_F(DetailsTabModelTest, ARefusedEndIsExplained)
{
    table.refused.insert(7);
    // The identity fits the running process, so here it is the system that refuses, not the check
    // for a reused pid.
    model.select(platform::ProcessIdentity{7, 507});
    const auto note = model.endSelectedProcess();
    ASSERT_TRUE(note);
    EXPECT_EQ(*note, "Couldn’t end “sshd”. Linux lets you end only your own processes — ending another user’s "
                     "process needs administrator rights.");
    EXPECT_TRUE(table.sentSignals.empty());
}

TEST(AppsTabModelTest, SearchCountForceQuit)
{
    platform::VirtualScheduler scheduler;
    const auto sharedWorkspace = std::make_shared<platform::SimWorkspace>();
    platform::SimWorkspace& workspace = *sharedWorkspace;
    const auto sharedTable = std::make_shared<platform::SimProcessTable>();
    platform::SimProcessTable& table = *sharedTable;
    for (const auto& [pid, name] : {std::pair<pid_t, const char*>{3, "XTerm"}, {4, "xeyes"}, {5, "Files"}}) {
        platform::RunningApplication app;
        app.processIdentifier = pid;
        app.localizedName = name;
        workspace.launch(app);
        platform::ProcessRecord record;
        record.identity = {pid, 77};
        table.put(record);
    }
    RunningAppsMonitor monitor(sharedWorkspace, sharedTable, scheduler, scheduler.makeSerialQueue("readings"));
    monitor.sample();
    scheduler.runUntilIdle();
    AppsTabModel model(monitor, table);
    EXPECT_EQ(model.footerText(), "3 apps");
    // Matches XTerm and xeyes, since case is ignored; the footer counts the rows found, not all
    // applications.
    model.searchText = "X";
    EXPECT_EQ(model.footerText(), "2 apps");
    model.searchText = "eye";
    ASSERT_EQ(model.filteredApps().size(), 1U);
    // With nothing selected this sends nothing.
    model.forceQuitSelected();
    EXPECT_TRUE(table.sentSignals.empty());
    model.select(model.filteredApps()[0]);
    EXPECT_FALSE(model.forceQuitSelected());
    ASSERT_EQ(table.sentSignals.size(), 1U);
    EXPECT_EQ(table.sentSignals[0].pid, 4);
    // Force quit sends SIGKILL, which a process cannot catch, where ending from the details tab
    // sends SIGTERM.
    EXPECT_EQ(table.sentSignals[0].signal, SIGKILL);
}

TEST(TaskManagerTextsTest, FiguresAsTheTablesShowThem)
{
    EXPECT_EQ(cpuText(12.34), "12.3%");
    EXPECT_TRUE(isHighCpu(50.0));
    // The limit itself counts as high: 50.0 is, 49.9 is not.
    EXPECT_FALSE(isHighCpu(49.9));
    EXPECT_EQ(memoryText(0), "Zero KB");
    EXPECT_EQ(memoryText(512), "512 bytes");
    EXPECT_EQ(memoryText(18 * 1024), "18 KB");
    // Units are powers of 1024: 1258291 / 1048576 is 1.2. Below 1 KB the bytes are written out,
    // and zero has a text of its own.
    EXPECT_EQ(memoryText(1258291), "1.2 MB");
    EXPECT_EQ(countText(1, "apps"), "1 apps");
}

TEST(AppsTabModelTest, AnApplicationOfAnotherMachineIsListedButEndTaskSaysWhyItCannotEndIt)
{
    platform::VirtualScheduler scheduler;
    const auto sharedWorkspace = std::make_shared<platform::SimWorkspace>();
    platform::SimWorkspace& workspace = *sharedWorkspace;
    const auto sharedTable = std::make_shared<platform::SimProcessTable>();
    platform::SimProcessTable& table = *sharedTable;
    // The local ssh client that carries the forwarded windows.
    platform::RunningApplication ssh;
    ssh.processIdentifier = 3;
    ssh.localizedName = "XTerm";
    workspace.launch(ssh);
    platform::ProcessRecord sshProcess;
    sshProcess.identity = {3, 77};
    table.put(sshProcess);
    for (const auto& [name, machine] :
         {std::pair<const char*, const char*>{"Gimp", "build-server"}, {"Remote Editor", ""}}) {
        // No process identifier is set: the application has a window here but no process in the
        // local table.
        platform::RunningApplication remote;
        remote.localizedName = name;
        remote.remoteMachine = machine;
        workspace.launch(remote);
    }
    RunningAppsMonitor monitor(sharedWorkspace, sharedTable, scheduler, scheduler.makeSerialQueue("readings"));
    monitor.sample();
    scheduler.runUntilIdle();
    AppsTabModel model(monitor, table);
    model.sortBy(AppColumn::name);
    const auto rows = model.filteredApps();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].name, "Gimp");
    // Rows without a pid get negative keys, each its own, so they cannot be mistaken for one
    // another or for a local row, whose key is its pid.
    EXPECT_LT(rows[0].rowKey, 0);
    EXPECT_EQ(rows[1].name, "Remote Editor");
    EXPECT_LT(rows[1].rowKey, 0);
    EXPECT_NE(rows[0].rowKey, rows[1].rowKey);
    EXPECT_EQ(rows[2].rowKey, 3);

    model.select(rows[0]);
    EXPECT_EQ(model.endTaskUnavailable(), "“Gimp” runs on build-server: its windows are shown here, but there is no "
                                          "process on this computer to end.");
    // No refusal is reported, as nothing was tried; endTaskUnavailable() has already given the
    // reason.
    EXPECT_FALSE(model.forceQuitSelected());
    model.select(rows[1]);
    EXPECT_EQ(model.endTaskUnavailable(), "“Remote Editor” runs on another computer: its windows are shown here, but "
                                          "there is no process on this computer to end.");
    EXPECT_FALSE(model.forceQuitSelected());
    EXPECT_TRUE(table.sentSignals.empty());

    model.select(rows[2]);
    EXPECT_EQ(model.endTaskUnavailable(), std::nullopt);
    // A local application can be ended as far as the model knows, so the refusal comes to light
    // when the signal is tried.
    table.refused.insert(3);
    EXPECT_EQ(model.forceQuitSelected(), "Couldn’t end “XTerm”. Linux lets you end only your own processes — ending "
                                         "another user’s process needs administrator rights.");
}

} // namespace
} // namespace tervalin::app
