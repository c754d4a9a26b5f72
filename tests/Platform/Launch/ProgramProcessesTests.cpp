// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Launch/linux/ProgramProcesses.h"
#include "Platform/ProcessTable/linux/ProcStartTicks.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Whether the child came to run `executable` within ten seconds, with its
// environment in place: the kernel names the new executable a moment before
// it has set up the environment, which reads empty until then.
bool cameToRun(pid_t child, const fs::path& executable)
{
    const auto hasEnvironment = [child] {
        std::ifstream environment("/proc/" + std::to_string(child) + "/environ", std::ios::binary);
        return environment.peek() != std::ifstream::traits_type::eof();
    };
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!isRunningProgram(child, executable) || !hasEnvironment()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Our program in a folder of its own, and the same program elsewhere, run as
// children of the test on the X display each is given.
class ProgramProcessesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const fs::path& copy : {program, stranger}) {
            fs::create_directories(copy.parent_path());
            fs::copy_file(LAUNCH_PROBE_AGENT, copy);
            ::chmod(copy.c_str(), 0755);
        }
    }
    void TearDown() override
    {
        // Only a child not collected yet: a pid collected may name anyone.
        for (const pid_t child : children_) {
            if (::waitpid(child, nullptr, WNOHANG) == 0) {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
            }
        }
    }

    // Runs `executable` with DISPLAY set to `display`, once it runs it.
    pid_t start(const fs::path& executable, const std::string& display)
    {
        std::vector<std::string> strings;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            if (std::strncmp(*variable, "DISPLAY=", 8) != 0)
                strings.emplace_back(*variable);
        }
        strings.push_back("DISPLAY=" + display);
        std::vector<char*> environment;
        for (std::string& string : strings)
            environment.push_back(string.data());
        environment.push_back(nullptr);
        std::string path = executable.string();
        char* arguments[] = {path.data(), nullptr};
        pid_t child = -1;
        EXPECT_EQ(::posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments, environment.data()), 0);
        children_.push_back(child);
        EXPECT_TRUE(cameToRun(child, executable));
        return child;
    }

    // Whether our child still runs; one that ended is collected.
    static bool alive(pid_t child) { return ::waitpid(child, nullptr, WNOHANG) == 0; }

    testing::TemporaryHome home;
    fs::path program = home.root() / "libexec" / "tervalin" / "TervalinInputAgent";
    fs::path stranger = home.root() / "elsewhere" / "TervalinInputAgent";

private:
    std::vector<pid_t> children_;
};

TEST_F(ProgramProcessesTest, TheScanFindsOurProgramOnOurDisplayWithItsStartTime)
{
    const pid_t ours = start(program, ":7");
    const pid_t otherSession = start(program, ":8");
    start(stranger, ":7");

    const auto onOurs = processesRunningProgram(program, ":7");
    ASSERT_EQ(onOurs.size(), 1u);
    EXPECT_EQ(onOurs[0].pid, ours);
    EXPECT_EQ(onOurs[0].startTicks, processStartTicks(ours));
    EXPECT_EQ(processesRunningProgram(program).size(), 2u) << "every display's";
    EXPECT_EQ(processesRunningProgram(program, ":8")[0].pid, otherSession);
}

// The same display under its other names is ours, whatever screen it was
// started on; a display reached another way (over the network, where the
// server may be another) or with another number is not.
TEST_F(ProgramProcessesTest, TheScanComparesDisplaysAsDisplaysNotAsText)
{
    struct Case {
        const char* display;
        bool ours;
    };
    const std::vector<Case> cases{
        {":7", true},         {":7.0", true},   {":7.1", true},         {"unix:7", true},
        {"unix:7.0", true},   {":70", false},   {":8.7", false},        {"localhost:7", false},
        {"otherhost:7", false}, {"", false},    {"nonsense", false},
    };
    std::vector<pid_t> expected;
    for (const Case& c : cases) {
        const pid_t child = start(program, c.display);
        if (c.ours)
            expected.push_back(child);
    }
    std::sort(expected.begin(), expected.end());

    for (const char* ours : {":7", ":7.0", "unix:7"}) {
        SCOPED_TRACE(ours);
        std::vector<pid_t> found;
        for (const ProcessIdentity& process : processesRunningProgram(program, std::string(ours)))
            found.push_back(process.pid);
        EXPECT_EQ(found, expected);
    }
    EXPECT_EQ(processesRunningProgram(program, std::string("localhost:7")).size(), 1u);
    EXPECT_EQ(processesRunningProgram(program, std::string("LocalHost:7.0")).size(), 1u) << "a host name in any case";
}

// An update replaces the program file of an agent that runs: the kernel
// then names its executable "<path> (deleted)", and it is still ours.
TEST_F(ProgramProcessesTest, AProcessWhoseProgramFileWasReplacedIsStillFoundAndOpened)
{
    const pid_t running = start(program, ":7");
    const fs::path update = program.parent_path() / "update";
    fs::copy_file(program, update);
    fs::rename(update, program);
    ASSERT_TRUE(fs::read_symlink("/proc/" + std::to_string(running) + "/exe").string().ends_with(" (deleted)"));

    const auto found = processesRunningProgram(program, ":7");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pid, running);
    EXPECT_TRUE(ProcessWatch::openChecked(running, program, found[0].startTicks).has_value());
}

// Only the process the scan found is opened: one that took its pid over
// since (another start time), another program, one that has gone, or no
// pid at all is never opened, so nothing can signal it.
TEST_F(ProgramProcessesTest, OnlyTheProcessTheScanFoundIsOpenedAndSignalled)
{
    const pid_t ours = start(program, ":7");
    const pid_t other = start(stranger, ":7");
    const std::uint64_t startTicks = *processStartTicks(ours);
    const pid_t gone = start(program, ":7");
    const std::uint64_t goneTicks = *processStartTicks(gone);
    ::kill(gone, SIGKILL);
    ::waitpid(gone, nullptr, 0);

    struct Case {
        const char* name;
        pid_t pid;
        std::optional<std::uint64_t> startTicks;
    };
    for (const Case& c : std::vector<Case>{
             {"the pid taken over since", ours, startTicks + 1},
             {"another program's process", other, *processStartTicks(other)},
             {"a process that has gone", gone, goneTicks},
             {"no pid", 0, std::nullopt},
             {"every process", -1, std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ProcessWatch::openChecked(c.pid, program, c.startTicks).has_value());
    }
    EXPECT_TRUE(alive(ours));
    EXPECT_TRUE(alive(other));

    const auto watch = ProcessWatch::openChecked(ours, program, startTicks);
    ASSERT_TRUE(watch.has_value());
    EXPECT_TRUE(watch->end(std::chrono::seconds(2)));
    EXPECT_TRUE(alive(other));
}

} // namespace
} // namespace platform
