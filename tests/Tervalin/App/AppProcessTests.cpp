// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/ChildProcess.h"
#include "Support/TestInstallation.h"

#include "Tervalin/App/AgentTable.h"

#include "Platform/Launch/linux/ProgramProcesses.h"
#include "VantrelIPC/ServiceNames.h"
#include "VantrelIPC/VantrelCodeSigning.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vantrel::ipc::testing::ChildProcess;
using vantrel::ipc::testing::TestInstallation;

// The application's model on the real backends (the driver at the
// application's place), the built input agent and, at the window agent's
// place, the window agent program of this build, in a temporary program
// folder and home; the agents started by the built-in launcher.
class AppProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installation.install(APP_DRIVER, std::string(vantrel::ipc::VantrelPeerIdentifier::mainApp));
        installation.install(INPUT_AGENT_PATH, std::string(vantrel::ipc::VantrelPeerIdentifier::inputAgent));
        installation.install(WINDOW_AGENT_PROGRAM, std::string(vantrel::ipc::VantrelPeerIdentifier::windowAgent));
    }

    void TearDown() override
    {
        for (const AgentEntry& agent : agentTable) {
            const fs::path program = installation.programFolder() / agent.programName;
            for (const auto& process : platform::processesRunningProgram(program))
                ::kill(process.pid, SIGKILL);
        }
    }

    // The pid of the next health record of the agent that `accept` takes.
    static std::optional<pid_t> nextHealthPid(ChildProcess& driver, std::string_view key,
                                              const std::function<bool(pid_t)>& accept, std::chrono::milliseconds limit)
    {
        const std::string prefix = "health " + std::string(key) + " ";
        const auto line = driver.waitForLine(
            [&](const std::string& text) {
                return text.starts_with(prefix) && accept(static_cast<pid_t>(std::stol(text.substr(prefix.size()))));
            },
            limit);
        if (!line)
            return std::nullopt;
        return static_cast<pid_t>(std::stol(line->substr(prefix.size())));
    }

    TestInstallation installation;
};

TEST_F(AppProcessTest, TheWatchRevivesAKilledInputAgentAndTheNewProcessAnswers)
{
    ChildProcess driver(installation.programFolder() / "Tervalin", {},
                        installation.environment(TestInstallation::Desktop::demo));
    ASSERT_TRUE(driver.waitForLine("ready"));
    driver.writeLine("start");

    // The probes right after the start find no agent when it comes up slowly
    // (a busy machine, a sanitizer build); the first watch tick, 20 s later,
    // probes again and revives it if it is still silent.
    const auto first = nextHealthPid(driver, "input-agent", [](pid_t pid) { return pid > 0; }, 50s);
    ASSERT_TRUE(first.has_value()) << "the registered agent never answered";
    EXPECT_EQ(::getsid(*first), *first) << "started detached, in a session of its own";
    const fs::path entry = installation.root() / "config" / "autostart" / "com.caldremon.tervalin.input-agent.desktop";
    EXPECT_TRUE(fs::exists(entry));

    ASSERT_EQ(::kill(*first, SIGKILL), 0);
    // The next watch tick finds no record and revives it 1.5 s later; the
    // probe after the revival reaches the new process.
    const auto revived = nextHealthPid(driver, "input-agent", [&](pid_t pid) { return pid > 0 && pid != *first; }, 50s);
    ASSERT_TRUE(revived.has_value()) << "the killed agent was not revived";
    EXPECT_EQ(::kill(*revived, 0), 0);

    driver.writeLine("stop");
    EXPECT_TRUE(driver.waitForLine("stopped", 30s));
    EXPECT_FALSE(fs::exists(entry));
}

} // namespace
} // namespace tervalin::app
