// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "KeyLog.h"
#include "X11Session.h"

#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Foundation/Scheduler/MainThreadWatch.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;
using testing::descendants;
using testing::isViewable;

// The real application on a real X server with openbox and a system tray
// (trayer), in a temporary program folder and home.
class ApplicationEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>();
        testing::startTray(*session);
        tray = session->waitForClient("trayer");
        ASSERT_TRUE(tray.has_value()) << session->logs();
        installation = std::make_unique<testing::AppInstallation>(testing::builtPrograms());
    }

    std::vector<xcb_window_t> trayIcons() const { return testing::trayIcons(*session, *tray); }

    std::optional<xcb_window_t> viewableWindowTitled(const std::string& title) const
    {
        return testing::viewableWindowTitled(*session, title);
    }

    std::optional<xcb_window_t> settingsWindow(const vantrel::ipc::testing::ChildProcess& application) const
    {
        return testing::settingsWindowOf(*session, application.pid());
    }

    // What the agents the application started wrote.
    std::string agentLogs() const { return installation->agentLogs(); }

    static std::string applicationLog(vantrel::ipc::testing::ChildProcess& application)
    {
        return testing::applicationErrors(&application);
    }

    std::unique_ptr<X11Session> session;
    std::optional<xcb_window_t> tray;
    std::unique_ptr<testing::AppInstallation> installation;
};

TEST_F(ApplicationEndToEndTest, TheStatusItemsSitInTheTrayAndAClickOnTheTrayItemOpensItsPopover)
{
    testing::RootMapWatch maps(*session);
    auto& application = installation->startApplication(session->environment());
    // The tray item, the clock and the screenshot item.
    ASSERT_TRUE(eventually([&] { return trayIcons().size() == 3; }, 60s))
        << trayIcons().size() << " icons\n" << session->logs();
    // The start's last step shows the settings window: a tray window that a
    // step before it opened, even for a moment, was mapped before it.
    ASSERT_TRUE(eventually([&] { return settingsWindow(application).has_value(); }, 30s))
        << "the settings window shows at launch\n" << applicationLog(application);
    EXPECT_FALSE(maps.mappedSoFar("Tervalin Tray").has_value()) << "a tray window opened during the start";

    // The tray item was made first.
    const auto shown = testing::laidOutTray(*session, *tray, 30s);
    ASSERT_TRUE(shown) << testing::trayLayout(*session, *tray) << "\n" << session->logs();
    const auto icons = trayIcons();
    EXPECT_TRUE(testing::clickTrayIcon(*session, *tray, *std::min_element(icons.begin(), icons.end()),
                                       [&] { return viewableWindowTitled("Tervalin Tray").has_value(); }, 30s))
        << "the popover did not open\n" << session->logs() << applicationLog(application);
    // Each icon was shown once and stays where it was: an icon that docks
    // again moves the others under the user's pointer.
    EXPECT_EQ(testing::trayLayout(*session, *tray), *shown);
}

TEST_F(ApplicationEndToEndTest, TheApplicationStartsBothAgentsThroughTheBuiltInLauncherAndHearsTheirHealth)
{
    auto& application = installation->startApplication(session->environment());
    EXPECT_TRUE(testing::waitForAgentHealth(application, "input-agent", 30s));
    EXPECT_TRUE(testing::waitForAgentHealth(application, "window-agent", 30s));
    const fs::path autostart = installation->installation().root() / "config" / "autostart";
    EXPECT_TRUE(fs::exists(autostart / "com.caldremon.tervalin.input-agent.desktop"));
    EXPECT_TRUE(fs::exists(autostart / "com.caldremon.tervalin.window-agent.desktop"));
}

// The Super key tapped alone is the launcher's key in Windows mode: the
// input agent on the X session sees it and asks the application.
TEST_F(ApplicationEndToEndTest, TheInputAgentsRequestsReachTheCoordinatorOnceTheRuntimeRuns)
{
    vantrel::core::VantrelConfig config;
    config.onboarding.completed = true;
    config.windowsMode = true;
    installation->writeConfig(config);
    auto& application = installation->startApplication(session->environment());
    ASSERT_TRUE(application.waitForErrorLine("Tervalin runtime starting", 60s)) << applicationLog(application);
    ASSERT_TRUE(testing::waitForAgentHealth(application, "input-agent", 30s)) << applicationLog(application);

    // Tapped once the agent watches the keyboard, the application listens
    // for its request and openbox has read the bindings Windows mode
    // changed (a launcher opened while it reads does not stay).
    ASSERT_TRUE(eventually([&] { return installation->heldBackChords() > 0; }, 30s)) << agentLogs();
    ASSERT_TRUE(eventually([&] { return testing::openboxTookEveryChange(application); }, 30s))
        << applicationLog(application);
    ASSERT_TRUE(eventually(
        [&] { return installation->listensFor(vantrel::core::VantrelDarwinNotification::launcherToggleRequestedName); },
        30s))
        << applicationLog(application);
    session->input().tap(XKB_KEY_Super_L);
    session->input().sync();
    EXPECT_TRUE(eventually([&] { return viewableWindowTitled("Tervalin Launcher").has_value(); }, 30s))
        << applicationLog(application) << agentLogs();
}

TEST_F(ApplicationEndToEndTest, TheVolumeKeysRequestShowsTheOnScreenDisplayWhichGoesByItself)
{
    vantrel::core::VantrelConfig config;
    config.onboarding.completed = true;
    config.windowsMode = true;
    installation->writeConfig(config);
    auto& application = installation->startApplication(session->environment());
    ASSERT_TRUE(application.waitForErrorLine("Tervalin runtime starting", 60s)) << applicationLog(application);

    platform::LinuxNotify notify(
        platform::userRuntimeDirectory(installation->environment({}).at("XDG_RUNTIME_DIR")));
    const std::string title = "Tervalin On-Screen Display";
    // Posted once, as the input agent posts it for a volume key, when the
    // coordinator listens for it.
    ASSERT_TRUE(eventually(
        [&] { return installation->listensFor(vantrel::core::VantrelDarwinNotification::trayVolumeOSDRequestedName); },
        30s))
        << applicationLog(application);
    // Shown for little more than a second: its mapping is watched for, as
    // a poll of every window on a busy machine may come too late.
    testing::RootMapWatch maps(*session);
    notify.post(vantrel::core::VantrelDarwinNotification::trayVolumeOSDRequestedName);
    EXPECT_TRUE(maps.mappedWindowTitled(title, 30s).has_value()) << session->logs() << applicationLog(application);
    // About 1.3 s after the last press it is gone.
    EXPECT_TRUE(eventually([&] { return !viewableWindowTitled(title).has_value(); }, 30s))
        << applicationLog(application);
}

// The application asks the X server every second whether the screen can be
// captured. A server that stops answering must not hold the application's
// main thread: it goes on serving requests (here the input agent's launcher
// request, which the coordinator answers on the main thread with a log line)
// while the server stays stopped, and no piece of its work waits for the
// server. How long an answer takes says nothing of that on a busy machine,
// and the fixture's own check judges only the time on a processor; so the
// time each piece of work was blocked is judged, as the main-thread watch
// reports it (its wall time less the time the thread waited for a
// processor): a main thread that waits for the server fails on any machine,
// and a loaded processor alone does not.
TEST_F(ApplicationEndToEndTest, TheMainThreadKeepsServingAndIsNeverBlockedWhileTheXServerIsStopped)
{
    vantrel::core::VantrelConfig config;
    // Nothing of the application's own redraws while the server is stopped:
    // no clock, no agents whose health the dashboard would show.
    config.tray.clockFlyout = false;
    installation->writeConfig(config);
    auto& application = installation->startApplication(session->environment());
    ASSERT_TRUE(application.waitForErrorLine("Tervalin runtime starting", 60s)) << applicationLog(application);

    platform::LinuxNotify notify(
        platform::userRuntimeDirectory(installation->environment({}).at("XDG_RUNTIME_DIR")));
    // Windows mode is off: the launcher says it does not show.
    const std::string said = "Launcher not shown: Windows mode is off.";
    const auto answers = [&] {
        const auto lines = application.errorLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(said) != std::string::npos; });
    };
    // One request, and whether it was answered.
    const auto answered = [&] {
        const auto before = answers();
        notify.post(vantrel::core::VantrelDarwinNotification::launcherToggleRequestedName);
        return eventually([&] { return answers() > before; }, 30s);
    };
    // Once the coordinator listens for the request, one is answered.
    ASSERT_TRUE(eventually(
        [&] { return installation->listensFor(vantrel::core::VantrelDarwinNotification::launcherToggleRequestedName); },
        30s))
        << applicationLog(application);
    ASSERT_TRUE(answered()) << applicationLog(application);

    const std::size_t stallsBefore = session->mainThreadStallLines().size();
    const pid_t server = session->serverProcess();
    ASSERT_EQ(::kill(server, SIGSTOP), 0);
    // Over three seconds and three answers at least, so that the capture
    // check comes round while the server cannot answer.
    const auto stopped = std::chrono::steady_clock::now();
    int served = 0;
    bool stalled = false;
    while (!stalled && (std::chrono::steady_clock::now() - stopped < 3s || served < 3)) {
        if (answered())
            ++served;
        else
            stalled = true;
    }
    ::kill(server, SIGCONT);
    // Answered once the server goes on, after every piece of work that held
    // the main thread while it was stopped: each has been reported by then.
    const bool servedAfter = answered();

    const std::string ownStalls = vantrel::core::VantrelLogger::app().subsystem() + ": ";
    const std::vector<std::string> lines = session->mainThreadStallLines();
    std::string blocked;
    for (std::size_t at = stallsBefore; at < lines.size(); ++at) {
        const auto stalledFor = platform::stalledMillisecondsIn(lines[at]);
        if (lines[at].starts_with(ownStalls) && stalledFor && *stalledFor > X11Session::stallLimit.count())
            blocked += lines[at] + "\n";
    }
    EXPECT_FALSE(stalled) << "the main thread stopped serving while the X server was stopped, after " << served
                          << " answers\n"
                          << applicationLog(application);
    EXPECT_TRUE(servedAfter) << applicationLog(application);
    EXPECT_EQ(blocked, "") << "the main thread was held longer than " << X11Session::stallLimit.count()
                           << " ms, not counting the time it waited for a processor, while the X server was stopped";
}

// A logout or the service manager stops the application with SIGTERM while
// its settings window is open, as it is after every launch: the window must
// not hold the application up, and a change made just before is written.
TEST_F(ApplicationEndToEndTest, AStopSignalEndsTheApplicationWithItsSettingsWindowShownAndWritesThePendingChange)
{
    vantrel::core::VantrelConfig config;
    config.onboarding.completed = true;
    // The clipboard history is on (nothing stored says otherwise): the
    // launch copies that into the configuration just before it shows the
    // settings window, and the save is due 0.2 s after.
    config.clipboard.enabled = false;
    installation->writeConfig(config);
    auto& application = installation->startApplication(session->environment());
    ASSERT_TRUE(application.waitForErrorLine("Settings window ordered front", 60s)) << applicationLog(application);

    ASSERT_EQ(::kill(application.pid(), SIGTERM), 0);
    // A window that held the application up would hold it for good; its end
    // itself may take seconds on a busy machine.
    EXPECT_TRUE(application.waitForExit(30s).has_value()) << "still running 30 s after SIGTERM\n"
                                                         << applicationLog(application);
    const auto saved = installation->readConfig();
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->clipboard.enabled) << "the change made at launch was written";
}

// The X server goes away under the application (it crashed, or the session
// ended without a logout) just after a change: the change is written, and
// the application ends by itself with a failure, not in a crash.
TEST_F(ApplicationEndToEndTest, ALostDisplayEndsTheApplicationWithAFailureAndWritesThePendingChange)
{
    vantrel::core::VantrelConfig config;
    config.onboarding.completed = true;
    // As above: the launch changes the configuration, its save due 0.2 s
    // after the settings window shows.
    config.clipboard.enabled = false;
    installation->writeConfig(config);
    auto& application = installation->startApplication(session->environment());
    ASSERT_TRUE(application.waitForErrorLine("Settings window ordered front", 60s)) << applicationLog(application);

    session->endServer();
    const auto status = application.waitForExit(30s);
    ASSERT_TRUE(status.has_value()) << "still running 30 s after the display went away\n"
                                    << applicationLog(application);
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << applicationLog(application);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_NE(applicationLog(application).find("Tervalin lost the X display " + session->display()), std::string::npos)
        << applicationLog(application);
    const auto saved = installation->readConfig();
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->clipboard.enabled) << "the change made just before was written";
}

// The application held in its start, where a slow machine is slow: its
// shell's step waits until the test lets it go on.
class HeldStartEndToEndTest : public ApplicationEndToEndTest {
protected:
    vantrel::ipc::testing::ChildProcess& startHeld(X11Session::Environment environment = {})
    {
        for (const auto& [name, value] : session->environment())
            environment.emplace(name, value);
        environment["TERVALIN_TEST_HOLD_START"] = goOn().string();
        auto& application = installation->startApplication(environment);
        EXPECT_TRUE(application.waitForErrorLine("The start holds until " + goOn().string(), 60s))
            << applicationLog(application);
        return application;
    }
    void letTheStartGoOn() const { std::ofstream(goOn()).close(); }
    fs::path goOn() const { return session->directory() / "start-goes-on"; }

    // The lines of the steps of the start after the shell's, and of what
    // follows the start.
    static bool isLaterStartLine(const std::string& line)
    {
        return line.find("Settings window requested") != std::string::npos
            || line.find("Started in the background") != std::string::npos
            || line.find("Tervalin runtime starting") != std::string::npos;
    }
};

// A logout while the application is still starting: the start goes no
// further, so no settings window (nor the wizard) shows on the way out,
// although its step was already queued behind the one under way, and the
// application ends by itself.
TEST_F(HeldStartEndToEndTest, AStopSignalDuringTheStartEndsItWithoutAnotherStep)
{
    auto& application = startHeld();
    ASSERT_EQ(::kill(application.pid(), SIGTERM), 0);
    // Said as the signal comes, before its quit is queued.
    ASSERT_TRUE(application.waitForErrorLine("Tervalin quits before its start finished", 30s))
        << applicationLog(application);
    letTheStartGoOn();

    const auto status = application.waitForExit(30s);
    ASSERT_TRUE(status.has_value()) << "still running 30 s after SIGTERM\n" << applicationLog(application);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status << "\n" << applicationLog(application);
    const std::vector<std::string> lines = testing::errorLinesOnceEnded(application, 30s);
    ASSERT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.find("The start goes on") != std::string::npos; }),
              lines.end())
        << applicationLog(application);
    EXPECT_EQ(std::find_if(lines.begin(), lines.end(), isLaterStartLine), lines.end()) << applicationLog(application);
}

// The X server goes away while the application is still starting: it saves
// what it must and ends with a failure, and its start goes no further. A
// later start while it ends (a display manager brings a new server up under
// the same name after a crash, and the session starts the application again)
// is told that this copy quits, not that it is starting and will show its
// window: it never will.
TEST_F(HeldStartEndToEndTest, ALostDisplayDuringTheStartEndsItWithAFailureOnceItHasSaved)
{
    const fs::path endGoesOn = session->directory() / "end-goes-on";
    auto& application = startHeld({{"TERVALIN_TEST_HOLD_LOST_DISPLAY_END", endGoesOn.string()}});
    session->endServer();
    letTheStartGoOn();
    ASSERT_TRUE(application.waitForErrorLine("The end holds until " + endGoesOn.string(), 30s))
        << applicationLog(application);

    // Drawn off screen: the display it names is gone.
    auto environment = session->environment();
    environment["QT_QPA_PLATFORM"] = "offscreen";
    vantrel::ipc::testing::ChildProcess later(installation->applicationPath(), {},
                                              installation->environment(environment));
    const bool toldItQuits =
        later.waitForErrorLine("Tervalin is quitting on this display: start it again once it has ended.", 30s);
    // It ends as it says so.
    const auto laterStatus = later.waitForExit(10s);
    std::ofstream(endGoesOn).close();
    std::string laterSaid;
    for (const std::string& line : later.errorLines())
        laterSaid += line + "\n";
    while (const auto line = later.waitForLine([](const std::string&) { return true; }, 0s))
        laterSaid += *line + "\n";
    EXPECT_TRUE(toldItQuits) << laterSaid;
    ASSERT_TRUE(laterStatus.has_value()) << "the later start still runs\n" << laterSaid;
    EXPECT_TRUE(WIFEXITED(*laterStatus) && WEXITSTATUS(*laterStatus) == 1) << *laterStatus << "\n" << laterSaid;

    const auto status = application.waitForExit(30s);
    ASSERT_TRUE(status.has_value()) << "still running 30 s after the display went away\n"
                                    << applicationLog(application);
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << applicationLog(application);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    const std::vector<std::string> lines = testing::errorLinesOnceEnded(application, 30s);
    const auto lost = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("Tervalin lost the X display " + session->display()) != std::string::npos;
    });
    ASSERT_NE(lost, lines.end()) << applicationLog(application);
    EXPECT_EQ(std::find_if(lost, lines.end(), isLaterStartLine), lines.end()) << applicationLog(application);
    EXPECT_NE(std::find_if(lost, lines.end(),
                           [](const std::string& line) {
                               return line.find("Saved what the lost display left unsaved; ending")
                                   != std::string::npos;
                           }),
              lines.end())
        << applicationLog(application);
}

// How a Control+C pressed once as a user does reached the key recorder that
// has the focus: the modifier state its C arrived with, or none when it did
// not arrive.
std::optional<std::uint16_t> controlCArrival(X11Session& session, const fs::path& log)
{
    const std::size_t before = tervalin::testing::readKeyLog(log).size();
    std::optional<std::uint16_t> state;
    session.input().press(XKB_KEY_Control_L);
    session.input().press(XKB_KEY_c);
    eventually(
        [&] {
            const auto records = tervalin::testing::readKeyLog(log);
            for (std::size_t at = before; at < records.size(); ++at) {
                if (records[at].press && records[at].keysym == XKB_KEY_c)
                    state = records[at].state;
            }
            return state.has_value();
        },
        30s);
    session.input().release(XKB_KEY_c);
    session.input().release(XKB_KEY_Control_L);
    session.input().sync();
    return state;
}

bool arrivedAsControlC(const std::optional<std::uint16_t>& state)
{
    return state && (*state & XCB_MOD_MASK_CONTROL) != 0 && (*state & XCB_MOD_MASK_4) == 0;
}

// Agents keep running when the application dies. A later run that can only
// use the defaults (Windows mode off) must not leave them rewriting keys
// under the configuration of the run before.
TEST_F(ApplicationEndToEndTest, AgentsLeftRunningFollowTheDefaultsAfterADamagedFileWithoutAGoodCopy)
{
    const std::string recorder = "Copier";
    const std::string applicationID = "org.tervalin.test.copier";
    const fs::path applications = fs::path(installation->environment({}).at("XDG_DATA_HOME")) / "applications";
    fs::create_directories(applications);
    std::ofstream(applications / (applicationID + ".desktop"))
        << "[Desktop Entry]\nType=Application\nName=Copier\nExec=" << X11Session::keyRecorderPath().string()
        << "\nStartupWMClass=" << recorder << "\n";
    // Full swap, which rewrites Control+C on Linux.
    auto config = vantrel::core::VantrelConfig::recommendedWindowsMode();
    config.onboarding.completed = true;
    config.keyboard.mode = vantrel::core::KeyboardMode::swap;
    config.keyboard.appProfiles[applicationID].policy = vantrel::core::AppKeyboardPolicy::windows;
    installation->writeConfig(config);

    // A recorder started once the settings window is up keeps the focus.
    const auto startRecorder = [&](const fs::path& log) -> tervalin::testing::SessionProcess& {
        auto& started = session->startKeyRecorder(recorder, "Copier recorder", log);
        EXPECT_TRUE(session->waitForActiveClass(recorder)) << session->logs();
        EXPECT_TRUE(eventually([&] { return tervalin::testing::keyLogHasLine(log, "focus-in"); }));
        return started;
    };

    // The agents work on the session's real input.
    auto environment = session->environment();
    environment["TERVALIN_DESKTOP"] = "x11";
    auto& first = installation->startApplication(environment);
    ASSERT_TRUE(testing::waitForAgentHealth(first, "input-agent", 30s)) << applicationLog(first);
    ASSERT_TRUE(eventually([&] { return settingsWindow(first).has_value(); }, 60s));
    const fs::path firstLog = session->directory() / "copier-1.log";
    auto& firstRecorder = startRecorder(firstLog);
    // The agent hears of the recorder's activation on its own time, and
    // says nothing of it: each try waits for its C to arrive, and a C that
    // never arrived is no rewrite.
    ASSERT_TRUE(eventually([&] { return installation->heldBackChords() > 0; }, 30s)) << agentLogs();
    ASSERT_TRUE(eventually([&] {
        const auto arrival = controlCArrival(*session, firstLog);
        return arrival.has_value() && !arrivedAsControlC(arrival);
    }, 60s)) << "the input agent never rewrote Control+C\n" << agentLogs();

    ::kill(first.pid(), SIGKILL);
    first.waitForExit(5s);
    installation->stopApplication();
    firstRecorder.terminate();
    // Damaged, and no good copy to fall back on: the next run has the
    // defaults.
    std::ofstream(installation->configFolder() / "config.json", std::ios::trunc);
    fs::remove(installation->configFolder() / "config.json.last-good");

    auto& second = installation->startApplication(environment);
    ASSERT_TRUE(second.waitForErrorLine("Tervalin runtime starting", 60s)) << applicationLog(second);
    ASSERT_TRUE(eventually([&] { return settingsWindow(second).has_value(); }, 60s));
    const fs::path secondLog = session->directory() / "copier-2.log";
    startRecorder(secondLog);
    // Until the agents left running have taken the defaults, the chord comes
    // rewritten; each try waits for its C to arrive before the next.
    EXPECT_TRUE(eventually([&] { return arrivedAsControlC(controlCArrival(*session, secondLog)); }, 60s))
        << tervalin::testing::describe(tervalin::testing::readKeyLog(secondLog)) << "\n"
        << applicationLog(second) << agentLogs();
}

} // namespace
} // namespace tervalin::app
