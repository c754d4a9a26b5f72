// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiTree.h"
#include "SettingsWindowDriver.h"
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "ClientTurn.h"
#include "WindowManagerTurn.h"
#include "X11Session.h"

#include "Platform/Launch/linux/ProgramProcesses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <sys/wait.h>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::AtspiTree;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;
using vantrel::ipc::testing::ChildProcess;

constexpr const char* backgroundLine = "Started in the background: the settings window stays closed.";

std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The built application in Windows mode on a real X server with openbox,
// its user interface on the session's accessibility bus, started as a user
// starts it: the first start through the installation, later ones as
// programs of their own.
class RunningCopyEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>(tervalin::testing::X11SessionOptions{.accessibilityBus = true});
        installation = std::make_unique<testing::AppInstallation>(testing::builtPrograms());
        vantrel::core::VantrelConfig config;
        config.onboarding.completed = true;
        config.windowsMode = true;
        installation->writeConfig(config);
    }

    X11Session::Environment environment() const
    {
        X11Session::Environment variables = session->environment();
        variables["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
        return variables;
    }

    ChildProcess& start(const std::vector<std::string>& arguments = {})
    {
        application = &installation->startApplication(environment(), arguments);
        return *application;
    }

    // A later start, as a second click on the menu entry makes one.
    std::unique_ptr<ChildProcess> startAgain(const std::vector<std::string>& arguments = {}) const
    {
        return std::make_unique<ChildProcess>(installation->applicationPath(), arguments,
                                              installation->environment(environment()));
    }

    // The exit status of a program that ended by itself within 30 s.
    static std::optional<int> exitStatus(ChildProcess& program)
    {
        const auto status = program.waitForExit(30s);
        if (!status || !WIFEXITED(*status))
            return std::nullopt;
        return WEXITSTATUS(*status);
    }

    static std::string said(const ChildProcess& program)
    {
        std::string text;
        for (const std::string& line : program.errorLines())
            text += line + "\n";
        return text;
    }

    std::vector<pid_t> applications() const
    {
        std::vector<pid_t> pids;
        for (const auto& process : platform::processesRunningProgram(installation->applicationPath()))
            pids.push_back(process.pid);
        return pids;
    }

    // The one application process is this one. A child the application is
    // starting (a service manager's command, a desktop entry) runs its
    // program for the moment between its fork and its exec, so one reading
    // may list it too; a second copy would stay.
    bool onlyApplicationIs(pid_t pid) const
    {
        return eventually([&] { return applications() == std::vector<pid_t>{pid}; }, 10s);
    }

    std::vector<xcb_window_t> strips() const
    {
        std::vector<xcb_window_t> found;
        for (const xcb_window_t window : session->state().clientList()) {
            if (session->state().title(window) == "Tervalin Taskbar")
                found.push_back(window);
        }
        return found;
    }

    // The settings window of the process, while it shows.
    std::optional<xcb_window_t> settingsWindowOf(pid_t pid) const { return testing::settingsWindowOf(*session, pid); }

    // Waits until the copy whose taskbar strip is `strip` has handled
    // everything it was given before, and the window manager and the tray
    // what the copy asked of them by then: a window, a strip or a tray icon
    // that the copy made meanwhile is there to be seen. Each answers in
    // moments; a limit of 10 s each leaves room for a busy machine.
    ::testing::AssertionResult caughtUp(xcb_window_t strip, xcb_window_t tray,
                                        tervalin::testing::WaitSite site = {}) const
    {
        if (!tervalin::testing::clientCaughtUp(*session, strip, 10s, site))
            return ::testing::AssertionFailure() << "the copy did not answer a ping";
        if (!tervalin::testing::windowManagerCaughtUp(*session, 10s))
            return ::testing::AssertionFailure() << "the window manager did not answer";
        if (!tervalin::testing::clientCaughtUp(*session, tray, 10s, site))
            return ::testing::AssertionFailure() << "the tray did not answer a ping";
        return ::testing::AssertionSuccess();
    }

    std::string log() const
    {
        return testing::applicationErrors(application) + installation->agentLogs() + session->logs();
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<testing::AppInstallation> installation;
    ChildProcess* application = nullptr;
};

TEST_F(RunningCopyEndToEndTest, ASecondStartShowsTheFirstCopysSettingsWindowAndEndsWithoutASecondApplication)
{
    testing::startTray(*session);
    const auto tray = session->waitForClient("trayer");
    ASSERT_TRUE(tray.has_value()) << session->logs();
    // As at login: with a tray, no window.
    ChildProcess& first = start({"--background"});
    ASSERT_TRUE(eventually([&] { return testing::trayIcons(*session, *tray).size() == 3; }, 30s)) << log();
    ASSERT_TRUE(eventually([&] { return strips().size() == 1; }, 30s)) << log();
    const xcb_window_t strip = strips().front();
    ASSERT_TRUE(first.waitForErrorLine(backgroundLine, 30s)) << log();
    // A window the start asked for by then is on the screen once the copy,
    // the window manager and the tray have caught up.
    ASSERT_TRUE(caughtUp(strip, *tray)) << log();
    EXPECT_FALSE(settingsWindowOf(first.pid()).has_value()) << "a window opened at login";

    // The later start ends once the copy has shown its window; what else
    // the copy did for it is on the screen once it has caught up.
    const auto second = startAgain();
    EXPECT_EQ(exitStatus(*second), 0) << said(*second);
    EXPECT_TRUE(eventually([&] { return settingsWindowOf(first.pid()).has_value(); }, 30s))
        << "the first copy's settings window did not show\n" << log();
    EXPECT_TRUE(onlyApplicationIs(first.pid())) << ::testing::PrintToString(applications());
    ASSERT_TRUE(caughtUp(strip, *tray)) << log();
    EXPECT_EQ(testing::trayIcons(*session, *tray).size(), 3u);
    EXPECT_EQ(strips().size(), 1u);

    // Started again in the background while it runs, it leaves the copy be:
    // a window it asked for would have been shown before it ended.
    testing::closeWindow(*session, *settingsWindowOf(first.pid()));
    ASSERT_TRUE(eventually([&] { return !settingsWindowOf(first.pid()).has_value(); }, 10s)) << log();
    const auto third = startAgain({"--background"});
    EXPECT_EQ(exitStatus(*third), 0) << said(*third);
    EXPECT_TRUE(onlyApplicationIs(first.pid())) << ::testing::PrintToString(applications());
    ASSERT_TRUE(caughtUp(strip, *tray)) << log();
    EXPECT_FALSE(settingsWindowOf(first.pid()).has_value());
}

// A later start while the first copy is still starting, as on a slow
// machine (held in its start by the test here, however long a later start
// would wait): it is told at once that the copy is starting, says so and
// ends well; the copy shows its settings window once its start is done,
// though it was started in the background.
TEST_F(RunningCopyEndToEndTest, ASecondStartDuringTheFirstsStartIsToldSoAndTheWindowShowsOnceTheFirstIsUp)
{
    testing::startTray(*session);
    const auto tray = session->waitForClient("trayer");
    ASSERT_TRUE(tray.has_value()) << session->logs();
    const fs::path goOn = session->directory() / "start-goes-on";
    X11Session::Environment variables = environment();
    variables["TERVALIN_TEST_HOLD_START"] = goOn.string();
    application = &installation->startApplication(variables, {"--background"});
    ChildProcess& first = *application;
    ASSERT_TRUE(first.waitForErrorLine("The start holds until " + goOn.string(), 60s)) << log();

    const auto second = startAgain();
    EXPECT_EQ(exitStatus(*second), 0) << said(*second);
    EXPECT_TRUE(
        second->waitForLine("Tervalin is still starting on this display: its settings window opens once it is ready."))
        << said(*second);

    std::ofstream(goOn).close();
    ASSERT_TRUE(first.waitForErrorLine(backgroundLine, 60s)) << log();
    EXPECT_TRUE(eventually([&] { return settingsWindowOf(first.pid()).has_value(); }, 30s))
        << "the first copy's settings window did not show\n" << log();
    EXPECT_TRUE(onlyApplicationIs(first.pid())) << ::testing::PrintToString(applications());
}

TEST_F(RunningCopyEndToEndTest, AStartAfterTheCopyWasKilledOutrightRunsAndServesTheStartsAfterIt)
{
    ChildProcess& killed = start();
    ASSERT_TRUE(killed.waitForErrorLine("Settings window ordered front", 30s)) << log();
    ASSERT_EQ(::kill(killed.pid(), SIGKILL), 0);
    ASSERT_TRUE(killed.waitForExit(10s).has_value());
    const fs::path socket =
        fs::path(installation->environment({}).at("XDG_RUNTIME_DIR")) / "tervalin" / ("application-" + session->environment().at("DISPLAY") + ".socket");
    EXPECT_TRUE(fs::exists(socket)) << "the killed copy left its socket";

    ChildProcess& next = start();
    ASSERT_TRUE(eventually([&] { return settingsWindowOf(next.pid()).has_value(); }, 30s)) << log();
    testing::closeWindow(*session, *settingsWindowOf(next.pid()));
    ASSERT_TRUE(eventually([&] { return !settingsWindowOf(next.pid()).has_value(); }, 10s)) << log();

    const auto later = startAgain();
    EXPECT_EQ(exitStatus(*later), 0) << said(*later);
    EXPECT_TRUE(eventually([&] { return settingsWindowOf(next.pid()).has_value(); }, 30s)) << log();
    EXPECT_TRUE(onlyApplicationIs(next.pid())) << ::testing::PrintToString(applications());
}

struct AutostartRow {
    const char* key;
    bool on;
};

class AutostartEntryEndToEndTest : public RunningCopyEndToEndTest,
                                   public ::testing::WithParamInterface<AutostartRow> {};

// The entry as the desktop's "Startup Applications" leaves it: one the user
// turned off stays off, in the switch and in the file; one that is on is
// pointed at this program, started in the background.
TEST_P(AutostartEntryEndToEndTest, TheLoginSwitchShowsTheEntryAsTheUserLeftIt)
{
    const fs::path entry =
        fs::path(installation->environment({}).at("XDG_CONFIG_HOME")) / "autostart/com.caldremon.tervalin.desktop";
    fs::create_directories(entry.parent_path());
    const std::string written = std::string("[Desktop Entry]\nType=Application\nName=Tervalin\nExec=tervalin\n")
                              + GetParam().key + "\n";
    std::ofstream(entry) << written;

    ChildProcess& started = start();
    ASSERT_TRUE(started.waitForErrorLine(std::string("Start at login: ") + (GetParam().on ? "on" : "off"), 30s))
        << log();
    AtspiTree tree(*session->sessionBusAddress());
    tervalin::testing::SettingsWindowDriver settings(*session, started, &tree);
    ASSERT_TRUE(eventually([&] { return settings.window().has_value(); }, 30s)) << log();
    ASSERT_TRUE(tree.waitForWindow(started.pid(), "Tervalin")) << log();
    ASSERT_TRUE(settings.openSection("Tray")) << settings.describe();
    const auto toggle = settings.find("check box", "Start Tervalin when I log in");
    ASSERT_TRUE(toggle.has_value()) << settings.describe();
    constexpr unsigned checked = 4;
    EXPECT_TRUE(eventually([&] { return tree.hasState(*toggle, checked) == GetParam().on; }, 10s)) << log();

    if (GetParam().on) {
        EXPECT_TRUE(eventually([&] { return fileText(entry).find("\"--background\"") != std::string::npos; }))
            << fileText(entry);
    } else {
        EXPECT_EQ(fileText(entry), written);
    }
}

INSTANTIATE_TEST_SUITE_P(App, AutostartEntryEndToEndTest,
                         ::testing::Values(AutostartRow{"Hidden=true", false},
                                           AutostartRow{"X-GNOME-Autostart-enabled=false", false},
                                           AutostartRow{"X-GNOME-Autostart-enabled=true", true}));

} // namespace
} // namespace tervalin::app
