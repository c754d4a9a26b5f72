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

class DetailsTabModelTest : public ::testing::Test {
protected:
    DetailsTabModelTest()
    {
        add(42, "Firefox", "ann", 30);
        add(1042, "bash", "root", 10);
        add(7, "sshd", "root", 20);
        add(420, "Terminal 2", "bob", 0);
        monitor.sample();
    }
    void add(pid_t pid, std::string name, std::string user, std::uint64_t memory)
    {
        platform::ProcessRecord record;
        record.identity = {pid, 500U + static_cast<std::uint64_t>(pid)};
        record.name = std::move(name);
        record.userName = std::move(user);
        record.memoryBytes = memory;
        table.put(record);
    }
    std::vector<pid_t> pids()
    {
        std::vector<pid_t> result;
        for (const auto& row : model.filteredProcesses())
            result.push_back(row.pid());
        return result;
    }

    platform::VirtualScheduler scheduler;
    platform::SimProcessTable table;
    ProcessListMonitor monitor{table, scheduler};
    DetailsTabModel model{monitor, table};
};

TEST_F(DetailsTabModelTest, SearchMatchesNameUserOrPidDigits)
{
    model.sortBy(ProcessColumn::pid);
    model.searchText = "42";
    EXPECT_EQ(pids(), (std::vector<pid_t>{42, 420, 1042}));
    model.searchText = "ROOT";
    EXPECT_EQ(pids(), (std::vector<pid_t>{7, 1042}));
    model.searchText = "fire";
    EXPECT_EQ(pids(), (std::vector<pid_t>{42}));
    EXPECT_EQ(model.footerText(), "1 processes");
}

TEST_F(DetailsTabModelTest, SortingByAHeaderAndAgainReverses)
{
    model.sortBy(ProcessColumn::memory);
    EXPECT_EQ(pids(), (std::vector<pid_t>{42, 7, 1042, 420}));
    model.sortBy(ProcessColumn::name);
    EXPECT_EQ(pids(), (std::vector<pid_t>{1042, 42, 7, 420}));
    model.sortBy(ProcessColumn::name);
    EXPECT_EQ(pids(), (std::vector<pid_t>{420, 7, 42, 1042}));
}

TEST_F(DetailsTabModelTest, TheTitleNamesASelectionTheSearchHides)
{
    model.select(platform::ProcessIdentity{42, 542});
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
    table.processes[7].identity.startTicks = 9;
    model.select(platform::ProcessIdentity{7, 507});
    model.endSelectedProcess();
    model.select(platform::ProcessIdentity{0, 0});
    model.endSelectedProcess();
    EXPECT_EQ(table.sentSignals.size(), 1U);
}

TEST_F(DetailsTabModelTest, ARefusedPriorityChangeExplainsAndASuccessfulOneRefreshes)
{
    table.refusePriority.insert(7);
    const auto note = model.setPriority(7, DetailsTabModel::highPriority, "sshd");
    ASSERT_TRUE(note);
    EXPECT_EQ(*note, "Couldn’t change the priority of “sshd”. Linux only lets you lower the priority of your own "
                     "processes — raising it, or changing another user’s process, needs administrator rights.");
    int publications = 0;
    const auto watch = monitor.processes().subscribe([&](const auto&) { ++publications; });
    EXPECT_FALSE(model.setPriority(42, DetailsTabModel::lowPriority, "Firefox"));
    EXPECT_EQ(table.priorityChanges, (std::vector<std::pair<pid_t, int>>{{42, 10}}));
    EXPECT_EQ(publications, 1);
}

TEST(AppsTabModelTest, SearchCountForceQuit)
{
    platform::VirtualScheduler scheduler;
    platform::SimWorkspace workspace;
    platform::SimProcessTable table;
    for (const auto& [pid, name] : {std::pair<pid_t, const char*>{3, "XTerm"}, {4, "xeyes"}, {5, "Files"}}) {
        platform::RunningApplication app;
        app.processIdentifier = pid;
        app.localizedName = name;
        workspace.launch(app);
        platform::ProcessRecord record;
        record.identity = {pid, 77};
        table.put(record);
    }
    RunningAppsMonitor monitor(workspace, table, scheduler);
    monitor.sample();
    AppsTabModel model(monitor, table);
    EXPECT_EQ(model.footerText(), "3 apps");
    model.searchText = "X";
    EXPECT_EQ(model.footerText(), "2 apps");
    model.searchText = "eye";
    ASSERT_EQ(model.filteredApps().size(), 1U);
    model.forceQuitSelected();
    EXPECT_TRUE(table.sentSignals.empty());
    model.select(model.filteredApps()[0].identity);
    model.forceQuitSelected();
    ASSERT_EQ(table.sentSignals.size(), 1U);
    EXPECT_EQ(table.sentSignals[0].pid, 4);
    EXPECT_EQ(table.sentSignals[0].signal, SIGKILL);
}

TEST(TaskManagerTextsTest, FiguresAsTheTablesShowThem)
{
    EXPECT_EQ(cpuText(12.34), "12.3%");
    EXPECT_TRUE(isHighCpu(50.0));
    EXPECT_FALSE(isHighCpu(49.9));
    EXPECT_EQ(memoryText(0), "Zero KB");
    EXPECT_EQ(memoryText(512), "512 bytes");
    EXPECT_EQ(memoryText(18 * 1024), "18 KB");
    EXPECT_EQ(memoryText(1258291), "1.2 MB");
    EXPECT_EQ(countText(1, "apps"), "1 apps");
}

} // namespace
} // namespace tervalin::app
