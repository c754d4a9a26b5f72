// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "X11Session.h"

#include "Platform/Foundation/ProgramFolder/ProgramFileIdentity.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Launch/linux/ProgramProcesses.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "tests/Support/FakeNotificationService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;
using vantrel::ipc::testing::ChildProcess;

// Puts a new copy of `build` in the program's place as a package upgrade
// does: written beside it, then renamed over its name, while the running
// processes keep the old file.
void replaceProgram(const fs::path& program, const fs::path& build)
{
    const fs::path fresh = program.string() + ".dpkg-new";
    fs::copy_file(build, fresh, fs::copy_options::overwrite_existing);
    ::chmod(fresh.c_str(), 0755);
    fs::rename(fresh, program);
}

// Whether the process runs the file that is at `program` now.
bool runsFileAt(pid_t pid, const fs::path& program)
{
    const auto running = platform::programFileIdentity("/proc/" + std::to_string(pid) + "/exe");
    return running && running == platform::programFileIdentity(program);
}

// The lines the application wrote to its standard error after the first
// one that holds `marker`.
std::vector<std::string> linesAfter(const ChildProcess& application, const std::string& marker)
{
    const std::vector<std::string> lines = application.errorLines();
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(marker) != std::string::npos;
    });
    return found == lines.end() ? std::vector<std::string>{} : std::vector<std::string>(std::next(found), lines.end());
}

// The built application and both agents installed in a temporary program
// folder, on a real X server with a tray; the agents are started by the
// application's launcher, as where there is no service manager.
class UpgradeEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>(sessionOptions());
        // Its program files are replaced: copies of its own.
        installation =
            std::make_unique<testing::AppInstallation>(builds, testing::AppInstallation::ProgramFiles::ownCopies);
        testing::startTray(*session);
    }

    virtual tervalin::testing::X11SessionOptions sessionOptions() const { return {}; }

    fs::path program(const std::string& name) const { return installation->installation().programFolder() / name; }

    // The application's windows on screen called "Tervalin": its settings
    // window and its notices.
    std::vector<xcb_window_t> shownWindows() const
    {
        std::vector<xcb_window_t> found;
        for (const xcb_window_t window : session->state().shownClientsOf(application->pid())) {
            if (session->state().title(window) == "Tervalin")
                found.push_back(window);
        }
        return found;
    }

    std::string log() const
    {
        return testing::applicationErrors(application) + installation->agentLogs() + session->logs();
    }

    const testing::AppInstallation::Programs builds = testing::builtPrograms();
    const std::map<std::string, fs::path> agents{{"TervalinInputAgent", builds.inputAgent},
                                                 {"TervalinWindowAgent", builds.windowAgent}};
    std::unique_ptr<X11Session> session;
    std::unique_ptr<testing::AppInstallation> installation;
    ChildProcess* application = nullptr;
};

// An upgrade replaces the programs of a running copy. The agents are
// restarted from their new files, never two of a kind at once, and the
// application offers to restart; meanwhile the new command still reaches
// the old copy. Taken, the offer puts the new application in the place of
// the old one, which reaches the agents and later starts as before.
TEST_F(UpgradeEndToEndTest, ReplacedProgramsRestartTheAgentsOneOfEachAndTheApplicationWhenAsked)
{
    // Its settings window, whose dashboard says when an agent answered,
    // closed (it only hides) before the upgrade.
    application = &installation->startApplication(session->environment());
    ASSERT_TRUE(testing::waitForAgentHealth(*application, "input-agent", 60s)) << log();
    ASSERT_TRUE(testing::waitForAgentHealth(*application, "window-agent", 60s)) << log();
    ASSERT_TRUE(eventually([&] { return shownWindows().size() == 1; }, 30s)) << log();
    testing::closeWindow(*session, shownWindows().front());
    ASSERT_TRUE(eventually([&] { return shownWindows().empty(); }, 30s)) << log();
    std::map<std::string, platform::ProcessIdentity> before;
    for (const auto& [name, build] : agents) {
        const auto running = platform::processesRunningProgram(program(name));
        ASSERT_EQ(running.size(), 1u) << name << "\n" << log();
        before[name] = running.front();
    }

    for (const auto& [name, build] : agents)
        replaceProgram(program(name), build);
    replaceProgram(program("Tervalin"), builds.application);

    // Every process that runs an agent's program, its replaced file too,
    // counts: there is never more than one of each.
    std::map<std::string, std::size_t> most;
    const bool restarted = eventually(
        [&] {
            bool all = true;
            for (const auto& [name, build] : agents) {
                const auto running = platform::processesRunningProgram(program(name));
                most[name] = std::max(most[name], running.size());
                all = all && running.size() == 1 && running.front() != before[name]
                   && runsFileAt(running.front().pid, program(name));
            }
            return all;
        },
        60s);
    EXPECT_TRUE(restarted) << "the agents did not start again from their new files\n" << log();
    for (const auto& [name, build] : agents)
        EXPECT_EQ(most[name], 1u) << name << " ran twice at once\n" << log();

    ASSERT_TRUE(eventually([&] { return shownWindows().size() == 1; }, 30s)) << "no offer to restart\n" << log();
    const xcb_window_t offer = shownWindows().front();
    EXPECT_TRUE(application->waitForErrorLine("An upgrade replaced Tervalin", 10s)) << log();
    EXPECT_FALSE(runsFileAt(application->pid(), program("Tervalin")));

    // The new command, started now, finds the old copy and has it show its
    // settings window.
    {
        ChildProcess later(installation->applicationPath(), {}, installation->environment(session->environment()));
        const auto status = later.waitForExit(30s);
        ASSERT_TRUE(status.has_value()) << log();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
        EXPECT_TRUE(eventually([&] { return shownWindows().size() == 2; }, 30s))
            << "the old copy did not show its settings window\n" << log();
    }
    for (const xcb_window_t window : shownWindows()) {
        if (window != offer)
            testing::closeWindow(*session, window);
    }
    ASSERT_TRUE(eventually([&] { return shownWindows() == std::vector<xcb_window_t>{offer}; }, 30s)) << log();

    // The offer's first button, the default one, restarts it: Return once
    // the offer has the focus.
    const auto offered = [&] {
        const auto shown = shownWindows();
        return std::find(shown.begin(), shown.end(), offer) != shown.end();
    };
    testing::activateWindow(*session, offer);
    ASSERT_TRUE(eventually([&] { return session->state().activeWindow() == offer; }, 30s))
        << "the offer did not take the focus\n" << log();
    session->input().tap(XKB_KEY_Return);
    session->input().sync();
    ASSERT_TRUE(eventually([&] { return !offered(); }, 30s)) << "the offer did not take the key\n" << log();
    EXPECT_TRUE(eventually([&] { return runsFileAt(application->pid(), program("Tervalin")); }, 60s))
        << "the application did not restart as its new program\n" << log();

    const auto saidSinceRestart = [&](const std::string& text) {
        const auto lines = linesAfter(*application, "Restarting as");
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    ASSERT_TRUE(eventually([&] { return saidSinceRestart("Tervalin runtime starting"); }, 60s)) << log();

    // Back in the background; a later start shows its settings window, whose
    // dashboard hears from both agents.
    ChildProcess later(installation->applicationPath(), {}, installation->environment(session->environment()));
    const auto status = later.waitForExit(60s);
    ASSERT_TRUE(status.has_value()) << log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(eventually(
        [&] {
            return saidSinceRestart("Agent health record: input-agent process")
                && saidSinceRestart("Agent health record: window-agent process");
        },
        60s))
        << "the new application does not reach the agents\n" << log();
    for (const auto& [name, build] : agents) {
        const auto running = platform::processesRunningProgram(program(name));
        ASSERT_EQ(running.size(), 1u) << name << "\n" << log();
        EXPECT_TRUE(runsFileAt(running.front().pid, program(name))) << name;
    }
}

// An upgrade whose new application cannot be run yet (the package manager
// has not given it its permissions): taken, the offer to restart says so in
// a notice, and the old copy keeps running rather than quitting for good;
// it ends as ever at a stop signal, without starting anything.
TEST_F(UpgradeEndToEndTest, ARestartIntoAProgramThatCannotRunKeepsTheOldCopyAndSaysSo)
{
    application = &installation->startApplication(session->environment());
    ASSERT_TRUE(testing::waitForAgentHealth(*application, "input-agent", 60s)) << log();
    ASSERT_TRUE(eventually([&] { return shownWindows().size() == 1; }, 30s)) << log();
    testing::closeWindow(*session, shownWindows().front());
    ASSERT_TRUE(eventually([&] { return shownWindows().empty(); }, 30s)) << log();

    replaceProgram(program("Tervalin"), builds.application);
    ::chmod(program("Tervalin").c_str(), 0644);
    ASSERT_TRUE(eventually([&] { return shownWindows().size() == 1; }, 30s)) << "no offer to restart\n" << log();
    const xcb_window_t offer = shownWindows().front();
    testing::activateWindow(*session, offer);
    ASSERT_TRUE(eventually([&] { return session->state().activeWindow() == offer; }, 30s))
        << "the offer did not take the focus\n" << log();
    session->input().tap(XKB_KEY_Return);
    session->input().sync();

    EXPECT_TRUE(application->waitForErrorLine("Tervalin cannot restart: " + program("Tervalin").string()
                                                  + " cannot be run",
                                              30s))
        << log();
    EXPECT_TRUE(eventually(
        [&] {
            const auto shown = shownWindows();
            return shown.size() == 1 && shown.front() != offer;
        },
        30s))
        << "no notice in the offer's place\n" << log();
    // A request posted once the restart was refused is answered on the main
    // thread (Windows mode is off: the launcher says it does not show), which
    // a copy that quit then would never have reached.
    ASSERT_TRUE(eventually(
        [&] { return installation->listensFor(vantrel::core::VantrelDarwinNotification::launcherToggleRequestedName); },
        30s))
        << log();
    platform::LinuxNotify(platform::userRuntimeDirectory(installation->environment({}).at("XDG_RUNTIME_DIR")))
        .post(vantrel::core::VantrelDarwinNotification::launcherToggleRequestedName);
    EXPECT_TRUE(application->waitForErrorLine("Launcher not shown: Windows mode is off.", 30s))
        << "the old copy quit\n" << log();
    EXPECT_FALSE(application->waitForExit(0s).has_value()) << "the old copy quit\n" << log();

    ASSERT_EQ(::kill(application->pid(), SIGTERM), 0);
    const auto status = application->waitForExit(30s);
    ASSERT_TRUE(status.has_value()) << log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    testing::errorLinesOnceEnded(*application, 30s);
    EXPECT_TRUE(linesAfter(*application, "Restarting as").empty()) << log();
}

// The same on a session bus, where the desktop's notifications are.
class UpgradeOnSessionBusEndToEndTest : public UpgradeEndToEndTest {
protected:
    tervalin::testing::X11SessionOptions sessionOptions() const override
    {
        tervalin::testing::X11SessionOptions options;
        options.sessionBus = true;
        return options;
    }
};

// An upgrade that leaves a file in the application's place that looks
// runnable but that the system cannot run (made for another machine, or cut
// short): the old copy ends for the restart the user chose, the new program
// does not start, and the user, who sees Tervalin go, is told so by the
// desktop's notifications.
TEST_F(UpgradeOnSessionBusEndToEndTest, ARestartThatFailsOnceTheOldCopyEndedIsToldByADesktopNotice)
{
    ASSERT_TRUE(session->sessionBusAddress().has_value());
    const platform::testing::FakeNotificationService notifications(*session->sessionBusAddress());
    ASSERT_TRUE(notifications.started());
    application = &installation->startApplication(session->environment());
    ASSERT_TRUE(testing::waitForAgentHealth(*application, "input-agent", 60s)) << log();
    ASSERT_TRUE(eventually([&] { return shownWindows().size() == 1; }, 30s)) << log();
    testing::closeWindow(*session, shownWindows().front());
    ASSERT_TRUE(eventually([&] { return shownWindows().empty(); }, 30s)) << log();

    const fs::path fresh = program("Tervalin").string() + ".dpkg-new";
    std::ofstream(fresh) << "not a program of this machine\n";
    ::chmod(fresh.c_str(), 0755);
    fs::rename(fresh, program("Tervalin"));
    ASSERT_TRUE(eventually([&] { return shownWindows().size() == 1; }, 30s)) << "no offer to restart\n" << log();
    const xcb_window_t offer = shownWindows().front();
    testing::activateWindow(*session, offer);
    ASSERT_TRUE(eventually([&] { return session->state().activeWindow() == offer; }, 30s))
        << "the offer did not take the focus\n" << log();
    session->input().tap(XKB_KEY_Return);
    session->input().sync();

    const auto status = application->waitForExit(60s);
    ASSERT_TRUE(status.has_value()) << "the old copy did not end\n" << log();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status << "\n" << log();
    // Judged once every notice the old copy sent is in: told once.
    ASSERT_TRUE(eventually([&] { return notifications.heardEverythingFrom(application->pid()); }, 30s))
        << "the old copy is still on the bus\n" << log();
    const auto told = notifications.notices();
    ASSERT_EQ(told.size(), 1u) << (told.empty() ? "the user was not told\n" : "") << log();
    EXPECT_EQ(told.front().title, "Tervalin could not restart");
    EXPECT_THAT(told.front().text, ::testing::HasSubstr(program("Tervalin").string() + " could not be started: "
                                                        + std::strerror(ENOEXEC)));
    EXPECT_THAT(told.front().text, ::testing::HasSubstr("Start Tervalin again"));
}

} // namespace
} // namespace tervalin::app
