// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/RunningAppsMonitor.h"

#include "Platform/Desktop/sim/SimWorkspace.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/ProcessTable/sim/SimProcessTable.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

// Checks the list of running applications, which joins what the workspace says is running with the
// ticks and memory the process table has for the same pid. Each test application is therefore
// entered in both. As with the process list, a sample is read on a queue and shows after the
// scheduler has run, and the first one gives no CPU share.
class RunningAppsMonitorTest : public ::testing::Test {
protected:
    void app(pid_t pid, std::optional<std::string> name, std::optional<std::string> id, std::uint64_t ticks = 0,
             platform::ApplicationActivationPolicy policy = platform::ApplicationActivationPolicy::regular)
    {
        platform::RunningApplication running;
        running.processIdentifier = pid;
        running.localizedName = std::move(name);
        running.bundleIdentifier = std::move(id);
        running.activationPolicy = policy;
        workspace.launch(running);
        platform::ProcessRecord record;
        record.identity = {pid, 7};
        record.cpuTicks = ticks;
        table.put(record);
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> result;
        for (const auto& info : monitor.apps().get())
            result.push_back(info.name);
        return result;
    }

    platform::VirtualScheduler scheduler;
    std::shared_ptr<platform::SimWorkspace> sharedWorkspace = std::make_shared<platform::SimWorkspace>();
    platform::SimWorkspace& workspace = *sharedWorkspace;
    std::shared_ptr<platform::SimProcessTable> sharedTable = std::make_shared<platform::SimProcessTable>();
    platform::SimProcessTable& table = *sharedTable;
    RunningAppsMonitor monitor{sharedWorkspace, sharedTable, scheduler, scheduler.makeSerialQueue("readings")};
};

TEST_F(RunningAppsMonitorTest, OnlyRegularApplicationsWithNamesAsPeopleReadThem)
{
    app(1, "Editor 10", "editor");
    app(2, "Editor 2", "editor");
    app(3, std::nullopt, "org.example.tool");
    app(123, std::nullopt, std::nullopt);
    app(5, "Panel", "panel", 0, platform::ApplicationActivationPolicy::accessory);
    monitor.sample();
    scheduler.runUntilIdle();
    // All shares are zero, so the name decides, with digits compared as numbers: 2 comes before
    // 10. A missing name falls back to the bundle identifier, then to the pid. The accessory
    // application is left out.
    EXPECT_EQ(names(), (std::vector<std::string>{"App 123", "Editor 2", "Editor 10", "org.example.tool"}));
}

TEST_F(RunningAppsMonitorTest, BusiestFirstAndAFailedReadStaysListedAtZeroAndNeverShowsTheLifetime)
{
    table.cores = 1;
    app(1, "Quiet", "q");
    app(2, "Busy", "b");
    table.processes[1].memoryBytes = 4096;
    monitor.start();
    scheduler.runUntilIdle();
    EXPECT_EQ(monitor.apps().get()[0].cpuPercent, 0);
    table.processes[2].cpuTicks = 100; // 1 s of a 2 s period
    // The application is still running as far as the workspace knows, so it keeps its row, but
    // with zero memory in place of the 4096 bytes read before.
    table.unreadable.insert(1);
    table.processes[1].cpuTicks = 1000000;
    scheduler.advance(platform::seconds(2.0));
    ASSERT_EQ(names(), (std::vector<std::string>{"Busy", "Quiet"}));
    EXPECT_DOUBLE_EQ(monitor.apps().get()[0].cpuPercent, 50.0);
    const RunningAppInfo unread = monitor.apps().get()[1];
    EXPECT_EQ(unread.cpuPercent, 0);
    EXPECT_EQ(unread.memoryBytes, 0U);
    EXPECT_EQ(unread.pid(), 1);
    EXPECT_EQ(unread.identity.startTicks, 0U) << "its start is not known, so nothing may signal it";
    // Quiet was not read in the pass before, so its 1000000 ticks become a new base. Measured as a
    // share they would put it first. Busy used nothing in this period either, and the tie is
    // settled by name.
    table.unreadable.clear();
    scheduler.advance(platform::seconds(2.0));
    ASSERT_EQ(names(), (std::vector<std::string>{"Busy", "Quiet"}));
    EXPECT_EQ(monitor.apps().get()[1].cpuPercent, 0);
}

} // namespace
} // namespace tervalin::app
