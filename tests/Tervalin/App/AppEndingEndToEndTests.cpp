// SPDX-License-Identifier: GPL-3.0-or-later
// The application's end as a logout has it, with the programs of the build
// that runs this test: the asan preset's, under AddressSanitizer and
// UndefinedBehaviorSanitizer. The application is given SIGTERM, and its
// input agent SIGTERM a moment later, at moments that fall all over the
// application's end. Whatever the moment, nothing of the application reads
// what its end took apart (a sanitizer would say so on its standard error
// and end it with a failure), and it ends with its own status.
#include "Support/AppInstallation.h"
#include "Support/BuiltPrograms.h"
#include "X11Session.h"

#include "Tervalin/App/AgentTable.h"

#include "Platform/Input/x11/X11InputAgentMarks.h"
#include "Platform/Launch/linux/ProgramProcesses.h"
#include "Platform/X11/X11ReplyBy.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;
using vantrel::ipc::testing::ChildProcess;

// The lines a sanitizer writes as it finds a fault, in `text`.
std::string sanitizerReports(const std::vector<std::string>& lines)
{
    std::string reports;
    for (const std::string& line : lines) {
        if (line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos)
            reports += line + "\n";
    }
    return reports;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string describe(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "wait status " + std::to_string(status);
}

// The application and both agents on a display of their own, with the
// onboarding done, so that the application starts its engine and, with it,
// the agents and the watch of the keyboard.
class AppEndingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>();
        // What the default build's programs do within the stall limit takes
        // several times as long under the sanitizers; the main thread's
        // stalls are judged there, not here.
        session->allowMainThreadStalls("the programs run under the sanitizers");
        installation = std::make_unique<testing::AppInstallation>(testing::builtPrograms());
    }

    // Starts the application with `extra` over the session's environment.
    ChildProcess& startApplication(const std::map<std::string, std::string>& extra = {})
    {
        auto environment = session->environment();
        for (const auto& [name, value] : extra)
            environment[name] = value;
        return installation->startApplication(environment);
    }

    // The input agent the application started, once it answers the
    // application: the keyboard guard watches from then on. Followed through
    // a pidfd.
    std::optional<platform::ProcessWatch> answeringInputAgent(ChildProcess& application)
    {
        if (!testing::waitForAgentHealth(application, "input-agent", testing::agentsAnswerLimit))
            return std::nullopt;
        const fs::path program = installation->installation().programFolder() / inputAgentEntry.programName;
        const auto processes = platform::processesRunningProgram(program);
        if (processes.size() != 1)
            return std::nullopt;
        return platform::ProcessWatch::openChecked(processes.front().pid, program, processes.front().startTicks);
    }

    // Whether the input agent's selection has no owner: the server has
    // taken its connections away and told the application's watch of the
    // keyboard.
    bool inputAgentLeftTheDisplay() const
    {
        xcb_connection_t* c = session->connection()->get();
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        const auto interned = platform::x11ReplyBy<xcb_intern_atom_reply_t>(
            c,
            xcb_intern_atom(c, 0, static_cast<std::uint16_t>(platform::inputAgentSelection.size()),
                            platform::inputAgentSelection.data())
                .sequence,
            deadline);
        if (!interned || !*interned)
            return false;
        const auto owner = platform::x11ReplyBy<xcb_get_selection_owner_reply_t>(
            c, xcb_get_selection_owner(c, (*interned)->atom).sequence, deadline);
        return owner && *owner && (*owner)->owner == XCB_WINDOW_NONE;
    }

    fs::path fileToGoOn(const std::string& name) const { return session->directory() / name; }
    static void letGoOn(const fs::path& file) { std::ofstream(file).close(); }

    // The application ends by itself with the status of a stop signal's end
    // (0), and neither it nor the input agent said a sanitizer found a
    // fault.
    void expectAQuietEnd(ChildProcess& application, const platform::ProcessWatch& inputAgent)
    {
        const auto status = application.waitForExit(60s);
        ASSERT_TRUE(status.has_value()) << "still running 60 s after SIGTERM\n"
                                        << testing::applicationErrors(&application);
        const std::vector<std::string> lines = testing::errorLinesOnceEnded(application, 30s);
        EXPECT_EQ(sanitizerReports(lines), "") << testing::applicationErrors(&application);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << describe(*status) << "\n"
            << testing::applicationErrors(&application);
        ASSERT_TRUE(eventually([&] { return inputAgent.hasEnded(); }, 30s)) << "the input agent runs on";
        const std::string agentLog = installation->agentLog(inputAgentEntry.label);
        EXPECT_EQ(sanitizerReports(linesOf(agentLog)), "") << agentLog;
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<testing::AppInstallation> installation;
};

// How long after the application's SIGTERM its input agent gets its own:
// from at once to after the end has taken the application apart.
class LogoutMomentTest : public AppEndingTest, public ::testing::WithParamInterface<std::chrono::milliseconds> {};

TEST_P(LogoutMomentTest, TheApplicationEndsQuietlyWithItsOwnStatusWhenItsInputAgentEndsAMomentLater)
{
    ChildProcess& application = startApplication();
    const auto inputAgent = answeringInputAgent(application);
    ASSERT_TRUE(inputAgent.has_value()) << testing::applicationErrors(&application);

    ASSERT_EQ(::kill(application.pid(), SIGTERM), 0);
    std::this_thread::sleep_for(GetParam());
    inputAgent->signal(SIGTERM);
    expectAQuietEnd(application, *inputAgent);
}

INSTANTIATE_TEST_SUITE_P(AfterTheApplication, LogoutMomentTest,
                         ::testing::Values(0ms, 50ms, 100ms, 150ms, 200ms, 250ms, 300ms, 500ms, 1000ms),
                         [](const ::testing::TestParamInfo<std::chrono::milliseconds>& param) {
                             return "At" + std::to_string(param.param.count()) + "ms";
                         });

// The input agent leaves the display once the application's end has taken
// its scheduler apart, and everything made after it: the keyboard guard,
// which the model that outlives them holds, has stopped by then.
TEST_F(AppEndingTest, AnInputAgentThatLeavesOnceTheSchedulerWentReachesNothingOfTheApplication)
{
    const fs::path endGoesOn = fileToGoOn("end-goes-on");
    ChildProcess& application = startApplication({{"TERVALIN_TEST_HOLD_END", endGoesOn.string()}});
    const auto inputAgent = answeringInputAgent(application);
    ASSERT_TRUE(inputAgent.has_value()) << testing::applicationErrors(&application);

    ASSERT_EQ(::kill(application.pid(), SIGTERM), 0);
    ASSERT_TRUE(application.waitForErrorLine("The end, its scheduler gone, holds until " + endGoesOn.string(), 60s))
        << testing::applicationErrors(&application);
    inputAgent->signal(SIGTERM);
    ASSERT_TRUE(eventually([&] { return inputAgent->hasEnded(); }, 30s)) << "the input agent runs on";
    ASSERT_TRUE(eventually([&] { return inputAgentLeftTheDisplay(); }, 30s));
    letGoOn(endGoesOn);
    expectAQuietEnd(application, *inputAgent);
}

// The launcher's side of the display is made on a thread that nothing
// joins, and waits on the server: a quit comes meanwhile, and the making
// goes on once the application's end has taken its scheduler apart. It
// reads nothing of what went.
TEST_F(AppEndingTest, TheLaunchersMakingThatGoesOnOnceTheSchedulerWentReachesNothingOfTheApplication)
{
    const fs::path makingGoesOn = fileToGoOn("making-goes-on");
    const fs::path endGoesOn = fileToGoOn("end-goes-on");
    ChildProcess& application = startApplication({{"TERVALIN_TEST_HOLD_LAUNCHER_MAKING", makingGoesOn.string()},
                                                   {"TERVALIN_TEST_HOLD_END", endGoesOn.string()}});
    const auto inputAgent = answeringInputAgent(application);
    ASSERT_TRUE(inputAgent.has_value()) << testing::applicationErrors(&application);
    // The launcher is made shortly after the engine starts, before the agent answers.
    ASSERT_TRUE(application.waitForErrorLine("The launcher's making holds until " + makingGoesOn.string(), 30s))
        << testing::applicationErrors(&application);

    ASSERT_EQ(::kill(application.pid(), SIGTERM), 0);
    ASSERT_TRUE(application.waitForErrorLine("The end, its scheduler gone, holds until " + endGoesOn.string(), 60s))
        << testing::applicationErrors(&application);
    letGoOn(makingGoesOn);
    // Said once the making is over; a fault of the making ends the
    // application before.
    const bool over = application.waitForErrorLine("The launcher's making is over", 30s);
    letGoOn(endGoesOn);
    inputAgent->signal(SIGTERM);
    expectAQuietEnd(application, *inputAgent);
    EXPECT_TRUE(over) << testing::applicationErrors(&application);
}

} // namespace
} // namespace tervalin::app
