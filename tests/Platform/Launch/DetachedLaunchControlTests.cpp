// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "Platform/Launch/linux/DetachedLaunchControl.h"
#include "Platform/Launch/linux/ProgramProcesses.h"
#include "tests/Platform/Launch/LaunchTestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Drives the detached launcher with real processes and reads the outcome back from the system.
// Each test builds a launcher over a temporary program folder, asks it to register, start, restart
// or end the agent, and then lists the processes that run the agent's program file. Starts and
// exits take time, so checks that depend on them poll for up to 30 seconds. Two tests build a
// second launcher over the same folders to show that a running agent is recognized by a launcher
// that didn't start it.
bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The condition is tried before the clock, so one that already holds returns without sleeping.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The built-in launcher with real processes: the probe agent installed in a
// temporary program folder, its autostart entry in a temporary home.
class DetachedLaunchControlTest : public ::testing::Test {
protected:
    // The agent's program is a fresh copy in this test's own folder, so a search by program path
    // doesn't pick up agents from elsewhere.
    void SetUp() override { testing::LaunchTestFolder::install(agent, LAUNCH_PROBE_AGENT); }

    void TearDown() override
    {
        // The probe blocks SIGTERM and waits for it, but SIGKILL can't be blocked. The wait
        // collects the process if it is a child of the test and returns with an error at once if
        // it isn't.
        for (const ProcessIdentity& process : processesRunningProgram(program)) {
            ::kill(process.pid, SIGKILL);
            ::waitpid(process.pid, nullptr, 0);
        }
    }

    std::unique_ptr<DetachedLaunchControl> makeLaunch()
    {
        // Launchers made here share the runtime directory, the file manager and the runner, but no
        // launcher object, so a second one stands for a new launcher process.
        return std::make_unique<DetachedLaunchControl>(std::vector<LaunchAgentDescription>{agent},
                                                       folder.runtimeDirectory(), files, runner);
    }

    std::vector<pid_t> running() const
    {
        std::vector<pid_t> pids;
        for (const ProcessIdentity& process : processesRunningProgram(program))
            pids.push_back(process.pid);
        return pids;
    }

    // The order of these members matters: the agent is described from the folder and the label,
    // and the program path is taken from the agent.
    testing::LaunchTestFolder folder;
    std::shared_ptr<LinuxFileManager> files = std::make_shared<LinuxFileManager>();
    std::shared_ptr<LinuxProcessRunner> runner = std::make_shared<LinuxProcessRunner>();
    const std::string label = "com.caldremon.tervalin.input-agent";
    const std::string service = "com.caldremon.tervalin.input-agent.service";
    const LaunchAgentDescription agent = folder.describe(label, "TervalinInputAgent");
    const std::filesystem::path program = agent.program;
};

TEST_F(DetachedLaunchControlTest, RegisteringWritesTheAutostartEntryThatLoadsTheJob)
{
    auto launch = makeLaunch();
    EXPECT_EQ(launch->agentStatus(service), LaunchServiceStatus::notRegistered);
    EXPECT_FALSE(launch->isJobLoaded(label));

    launch->registerAgent(service);
    EXPECT_EQ(launch->agentStatus(service), LaunchServiceStatus::enabled);
    EXPECT_TRUE(launch->isJobLoaded(label));
    EXPECT_TRUE(std::filesystem::exists(folder.home.home() / ".config" / "autostart" / (label + ".desktop")));
    EXPECT_TRUE(running().empty()) << "registering starts nothing";

    // An entry that names another program (the folder moved) is not ours.
    files->writeFileAtomically(folder.home.home() / ".config" / "autostart" / (label + ".desktop"),
                               "[Desktop Entry]\nExec=/elsewhere\n");
    // The two questions part here: the job counts as loaded only when the entry names this agent's
    // program, while the status stays enabled as long as the entry stands.
    EXPECT_FALSE(launch->isJobLoaded(label));
    EXPECT_EQ(launch->agentStatus(service), LaunchServiceStatus::enabled);

    launch->unregisterAgent(service);
    EXPECT_EQ(launch->agentStatus(service), LaunchServiceStatus::notRegistered);
    // The entry is already gone, so a second removal is an error and not a silent success. The
    // next line asks for a service that no described agent has.
    EXPECT_THROW(launch->unregisterAgent(service), LaunchError);
    EXPECT_THROW(launch->registerAgent("missing.service"), LaunchError);
}

TEST_F(DetachedLaunchControlTest, KickstartStartsOneDetachedProcessAndRestartReplacesIt)
{
    auto launch = makeLaunch();
    // The second argument decides what happens to a running agent: false leaves it alone, true
    // replaces it.
    ASSERT_TRUE(launch->kickstart(label, false).succeeded);
    ASSERT_TRUE(eventually([&] { return running().size() == 1; }));
    const pid_t first = running().front();
    // A process whose session id is its own pid leads that session, so it doesn't share the
    // session of the process that started it.
    EXPECT_EQ(::getsid(first), first) << "the agent runs in a session of its own";

    EXPECT_TRUE(launch->kickstart(label, false).succeeded);
    // Comparing the whole list shows both that the first process survived and that no second one
    // joined it.
    EXPECT_EQ(running(), std::vector<pid_t>{first}) << "a running job is left running";

    EXPECT_TRUE(launch->kickstart(label, true).succeeded);
    // Both conditions are needed, since the list may briefly hold the old process or none while
    // the restart is under way.
    ASSERT_TRUE(eventually([&] { return running().size() == 1 && running().front() != first; }));
}

TEST_F(DetachedLaunchControlTest, AnAgentThatDiedIsStartedAgainAndItsEndCollected)
{
    auto launch = makeLaunch();
    ASSERT_TRUE(launch->kickstart(label, false).succeeded);
    ASSERT_TRUE(eventually([&] { return running().size() == 1; }));
    const pid_t first = running().front();
    ::kill(first, SIGKILL);
    // A killed child stays a zombie until its parent waits for it. The wait here ends once the
    // process no longer counts as running the program, collected or not.
    ASSERT_TRUE(eventually([&] { return running().empty(); }));

    ASSERT_TRUE(launch->kickstart(label, false).succeeded);
    ASSERT_TRUE(eventually([&] { return running().size() == 1; }));
    EXPECT_NE(running().front(), first);
    // With WNOHANG, -1 means there is no such child left to collect. A zombie would return its own
    // pid, and a live child 0.
    EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), -1) << "the killed agent was collected, not left a zombie";
}

TEST_F(DetachedLaunchControlTest, AnotherLauncherOfTheSessionTakesOverTheRunningAgent)
{
    auto launch = makeLaunch();
    ASSERT_TRUE(launch->kickstart(label, false).succeeded);
    ASSERT_TRUE(eventually([&] { return running().size() == 1; }));
    const pid_t first = running().front();

    auto next = makeLaunch();
    // This launcher has started nothing itself, yet it must succeed without adding a second
    // process.
    EXPECT_TRUE(next->kickstart(label, false).succeeded);
    EXPECT_EQ(running(), std::vector<pid_t>{first});
    EXPECT_TRUE(next->bootout(label).succeeded);
    EXPECT_TRUE(eventually([&] { return running().empty(); }));
    // Nothing is left to stop, which is reported as a failure.
    EXPECT_FALSE(next->bootout(label).succeeded);
}

TEST_F(DetachedLaunchControlTest, TerminatingTheProgramEndsItsProcessesOfThisProgramFolderOnly)
{
    auto launch = makeLaunch();
    ASSERT_TRUE(launch->kickstart(label, false).succeeded);
    ASSERT_TRUE(eventually([&] { return running().size() == 1; }));
    // The same program outside this program folder is somebody else's.
    const auto outside = folder.home.root() / "TervalinInputAgent";
    std::filesystem::copy_file(program, outside);
    const DetachedStart stranger = runner->startDetached({.executable = outside});
    ASSERT_TRUE(stranger.started);

    EXPECT_TRUE(launch->terminateProgram("TervalinInputAgent").succeeded);
    // There is no polling here, so the processes must be gone by the time the call returns.
    EXPECT_TRUE(running().empty());
    // Signal 0 delivers nothing and only tests whether the process exists.
    EXPECT_EQ(::kill(stranger.pid, 0), 0) << "a program outside the program folder is left alone";
    ::kill(stranger.pid, SIGKILL);
    ::waitpid(stranger.pid, nullptr, 0);
    EXPECT_FALSE(launch->terminateProgram("TervalinInputAgent").succeeded);
}

// An update replaces the agent's program file while it runs: the agent is
// still found by its program, taken over rather than started twice, and
// ended.
TEST_F(DetachedLaunchControlTest, AnAgentWhoseProgramFileWasReplacedIsTakenOverAndEnded)
{
    auto launch = makeLaunch();
    ASSERT_TRUE(launch->kickstart(label, false).succeeded);
    ASSERT_TRUE(eventually([&] { return running().size() == 1; }));
    const pid_t first = running().front();
    // The new file is copied beside the old one and renamed over it, because Linux refuses to
    // write to a program file that is being executed. The rename leaves the running process on the
    // old file.
    const auto update = program.parent_path() / "update";
    std::filesystem::copy_file(program, update);
    std::filesystem::rename(update, program);
    // Linux adds this suffix to the link once the file has lost its name, so comparing it directly
    // with the program path would no longer match.
    ASSERT_TRUE(std::filesystem::read_symlink("/proc/" + std::to_string(first) + "/exe").string().ends_with(" (deleted)"));

    auto next = makeLaunch();
    EXPECT_TRUE(next->kickstart(label, false).succeeded);
    EXPECT_EQ(running(), std::vector<pid_t>{first}) << "taken over, not started twice";
    EXPECT_TRUE(next->terminateProgram("TervalinInputAgent").succeeded);
    EXPECT_TRUE(eventually([&] { return running().empty(); }));
}

TEST_F(DetachedLaunchControlTest, TheAgentsOutputIsKeptForRecentOutput)
{
    auto launch = makeLaunch();
    // The probe stamps its line in whole seconds: one written at 10:00:05.700 says 10:00:05.000.
    // Going back two seconds keeps that rounding from placing the line before the limit.
    const WallTime before = std::chrono::system_clock::now() - 2s;
    // Before the first start there is no output to read, and the excerpt says so in its problem
    // text.
    EXPECT_FALSE(launch->recentOutput(label, before).problem.empty());
    ASSERT_TRUE(launch->kickstart(label, false).succeeded);
    ASSERT_TRUE(eventually([&] { return launch->recentOutput(label, before).text.find("probe") != std::string::npos; }));
    const auto excerpt = launch->recentOutput(label, before);
    EXPECT_NE(excerpt.text.find("[com.caldremon.tervalin.probe:agent] probe"), std::string::npos) << excerpt.text;
    // A limit in the future filters out the line that was just found.
    EXPECT_TRUE(launch->recentOutput(label, std::chrono::system_clock::now() + 1h).text.empty());
}

} // namespace
} // namespace platform
