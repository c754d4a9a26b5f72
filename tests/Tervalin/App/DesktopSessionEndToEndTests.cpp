// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AccessibleApplication.h"
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "AtspiTree.h"
#include "X11Session.h"

#include "VantrelCore/Config/ConfigCoding.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::AtspiTree;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;

constexpr const char* noTrayLine = "No system tray on this desktop";

std::string fileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file beneath a folder, relative to it.
std::vector<std::string> filesBelow(const fs::path& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(folder, error); entry != fs::recursive_directory_iterator();
         entry.increment(error)) {
        if (!entry->is_directory())
            found.push_back(entry->path().lexically_relative(folder).string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The real application in the session a Linux desktop gives it: openbox
// without a tray unless the test starts one (trayer), the accessibility bus
// through which the test reads its menus, and a home as the test lays it
// out.
class DesktopSessionEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>(tervalin::testing::X11SessionOptions{.accessibilityBus = true});
        installation = std::make_unique<testing::AppInstallation>(testing::builtPrograms());
    }

    fs::path folder(const char* variable) const { return installation->environment({}).at(variable); }

    // Onboarded, in Windows mode: the taskbar's strip shows.
    static vantrel::core::VantrelConfig windowsMode()
    {
        vantrel::core::VantrelConfig config;
        config.onboarding.completed = true;
        config.windowsMode = true;
        return config;
    }

    void start() { application = &testing::startOnAccessibilityBus(*installation, *session); }

    // The application's pop-up windows on the screen tall enough to be a
    // menu (a tooltip is a pop-up too). Qt's pop-up menus are not on the
    // accessibility bus.
    std::set<xcb_window_t> menus() const
    {
        std::set<xcb_window_t> found;
        xcb_connection_t* connection = session->connection()->get();
        for (const xcb_window_t window : testing::descendants(connection, session->connection()->root())) {
            const auto windowClass = session->state().windowClass(window);
            if (!windowClass || windowClass->className != "Tervalin" || !testing::isViewable(connection, window))
                continue;
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
            const bool popup = attributes != nullptr && attributes->override_redirect;
            free(attributes);
            if (popup && session->state().geometry(window).value_or(tervalin::testing::X11Rect{}).height > 60)
                found.insert(window);
        }
        return found;
    }

    // Right-clicks the strip's start button once it stands still, then
    // chooses "Quit Tervalin", the last item but one, from below, once the
    // menu shows (Qt takes the keyboard for it as it maps it): the
    // application ends. Its menu has the tray's items, in the order the
    // tray's has them.
    void quitThroughTheStartButtonMenu()
    {
        AtspiTree tree(*session->sessionBusAddress());
        const auto button = tree.waitFor(application->pid(), "push button", "Open Tervalin Launcher");
        ASSERT_TRUE(button.has_value()) << "no start button\n" << tree.describe(application->pid()) << log();
        const auto place = tree.settledScreenExtents(*button);
        ASSERT_TRUE(place.has_value()) << log();
        session->input().movePointer(place->x + place->width / 2, place->y + place->height / 2);
        session->input().click(3);
        session->input().sync();
        ASSERT_TRUE(eventually([&] { return !menus().empty(); }, 30s)) << "the start button showed no menu\n" << log();
        session->input().tap(XKB_KEY_Up);
        session->input().tap(XKB_KEY_Up);
        session->input().tap(XKB_KEY_Return);
        const auto status = application->waitForExit(30s);
        ASSERT_TRUE(status.has_value()) << "the menu's last item but one did not quit\n" << log();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    }

    std::string log() const
    {
        return testing::applicationErrors(application) + installation->agentLogs() + session->logs();
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<testing::AppInstallation> installation;
    vantrel::ipc::testing::ChildProcess* application = nullptr;
};

TEST_F(DesktopSessionEndToEndTest, WithoutATrayTheSettingsWindowOpensAndTheStartButtonHoldsTheTrayMenu)
{
    installation->writeConfig(windowsMode());
    start();

    EXPECT_TRUE(application->waitForErrorLine(noTrayLine, 30s)) << log();
    EXPECT_TRUE(eventually([&] { return testing::viewableWindowTitled(*session, "Tervalin").has_value(); }, 30s))
        << "the settings window did not open\n" << log();
    quitThroughTheStartButtonMenu();
}

// At login without a tray the settings window is the menu's place all the
// same, once no tray came.
TEST_F(DesktopSessionEndToEndTest, StartedInTheBackgroundWithoutATrayTheSettingsWindowStillOpens)
{
    installation->writeConfig(windowsMode());
    application = &installation->startApplication(session->environment(), {"--background"});

    EXPECT_TRUE(application->waitForErrorLine(noTrayLine, 30s)) << log();
    EXPECT_TRUE(eventually([&] { return testing::viewableWindowTitled(*session, "Tervalin").has_value(); }, 60s))
        << "the settings window did not open\n" << log();
}

TEST_F(DesktopSessionEndToEndTest, ATrayThatGoesAwayHandsItsMenuToTheStartButton)
{
    installation->writeConfig(windowsMode());
    tervalin::testing::SessionProcess& tray = testing::startTray(*session);
    const auto trayWindow = session->waitForClient("trayer");
    ASSERT_TRUE(trayWindow.has_value()) << session->logs();
    start();
    ASSERT_TRUE(eventually([&] { return testing::trayIcons(*session, *trayWindow).size() == 3; }, 30s)) << log();
    // Said, were there no tray, as the tray item is made, before the last
    // step of the start asks for the settings window.
    ASSERT_TRUE(application->waitForErrorLine("Settings window requested", 30s)) << log();
    const auto lines = application->errorLines();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.find(noTrayLine) != std::string::npos; }));

    tray.terminate();
    EXPECT_TRUE(application->waitForErrorLine(noTrayLine, 30s)) << log();
    quitThroughTheStartButtonMenu();
}

// `ps`, `top` and task managers show a process by its main thread's name.
TEST_F(DesktopSessionEndToEndTest, TheProcessIsCalledTervalin)
{
    start();
    ASSERT_TRUE(application->waitForErrorLine("Tervalin runtime starting", 30s)) << log();
    EXPECT_EQ(fileText("/proc/" + std::to_string(application->pid()) + "/comm"), "Tervalin\n");
}

// A home as an earlier version left it, with the input agent already
// running from the session's start when the application starts.
class EarlierVersionEndToEndTest : public DesktopSessionEndToEndTest {
protected:
    void SetUp() override
    {
        DesktopSessionEndToEndTest::SetUp();
        if (!installation)
            return;
        fs::remove_all(installation->configFolder());
        vantrel::core::VantrelConfig config;
        config.onboarding.completed = true;
        const fs::path shared = earlierFolder();
        fs::create_directories(shared);
        std::ofstream(shared / "config.json") << vantrel::core::encodeConfig(config.normalized());
        std::ofstream(shared / "runtime-pause.json") << "true";
        const fs::path data = folder("XDG_DATA_HOME");
        fs::create_directories(folder("XDG_CONFIG_HOME") / "tervalin/defaults");
        std::ofstream(folder("XDG_CONFIG_HOME") / "tervalin/defaults/com.caldremon.tervalin.json")
            << R"({"tervalin.hideDesktopIcons":{"type":"boolean","value":false}})";
        fs::create_directories(data / "Tervalin");
        std::ofstream(data / "Tervalin/clipboard-history.json") << "[]";
        fs::create_directories(data / "Pelvarin/History");
        std::ofstream(data / "Pelvarin/History/index.json") << "[]";
    }

    fs::path earlierFolder() const
    {
        return folder("XDG_DATA_HOME") / "K3T8W2R6VM.com.caldremon.tervalin/Application Support/Tervalin";
    }

    // The input agent of the program folder, as the session's start would
    // run it.
    void startInputAgentFirst()
    {
        const fs::path program = installation->installation().programFolder() / "TervalinInputAgent";
        agent = std::make_unique<vantrel::ipc::testing::ChildProcess>(
            program, std::vector<std::string>{}, installation->environment(session->environment()));
        const fs::path socket = folder("XDG_RUNTIME_DIR") / "tervalin" / "input-agent.socket";
        ASSERT_TRUE(eventually([&] { return fs::exists(socket); }, 30s)) << agentLog();
        // It found the pause the earlier version kept.
        ASSERT_TRUE(agent->waitForErrorLine("Reloaded config snapshot", 30s)) << agentLog();
    }

    std::string agentLog() const
    {
        std::string text = "--- input agent\n";
        for (const std::string& line : agent ? agent->errorLines() : std::vector<std::string>{})
            text += line + "\n";
        return text + log();
    }

    std::unique_ptr<vantrel::ipc::testing::ChildProcess> agent;
};

TEST_F(EarlierVersionEndToEndTest, TheFirstStartMovesEverythingIntoTheNewFoldersEvenWithAnAgentRunningFirst)
{
    startInputAgentFirst();
    EXPECT_FALSE(fs::exists(installation->stateFolder())) << "the agent made the new state folder";
    EXPECT_FALSE(fs::exists(installation->configFolder() / "config.json"));

    start();
    ASSERT_TRUE(application->waitForErrorLine("Moved the shared configuration of an earlier version", 30s)) << log();
    ASSERT_TRUE(testing::waitForAgentHealth(*application, "input-agent", 30s)) << agentLog();

    EXPECT_FALSE(fs::exists(folder("XDG_DATA_HOME") / "K3T8W2R6VM.com.caldremon.tervalin"));
    EXPECT_FALSE(fs::exists(folder("XDG_DATA_HOME") / "Pelvarin"));
    EXPECT_FALSE(fs::exists(folder("XDG_DATA_HOME") / "Tervalin"));
    EXPECT_FALSE(fs::exists(installation->configFolder() / "defaults"));
    // The last good copy is written by the application's first save of the
    // moved configuration, which follows the move.
    const auto settingsAllThere = [&] {
        const std::vector<std::string> settings = filesBelow(installation->configFolder());
        return std::ranges::all_of(std::array{"config.json", "config.json.last-good", "preferences.json"},
                                   [&](const char* file) { return std::ranges::find(settings, file) != settings.end(); });
    };
    EXPECT_TRUE(eventually(settingsAllThere))
        << ::testing::PrintToString(filesBelow(installation->configFolder()));
    EXPECT_EQ(fileText(installation->stateFolder() / "runtime-pause.json"), "true");
    EXPECT_TRUE(fs::exists(folder("XDG_DATA_HOME") / "tervalin/screenshot-history/index.json"));
    // The earlier plain history became the sealed one, or waits beside it
    // for the Secret Service.
    const std::vector<std::string> data = filesBelow(folder("XDG_DATA_HOME") / "tervalin");
    EXPECT_TRUE(std::any_of(data.begin(), data.end(), [](const std::string& file) {
        return file.starts_with("clipboard-history.");
    })) << ::testing::PrintToString(data);
    // The agent that ran across the move reads the configuration where it is
    // now, once the application said it changed.
    EXPECT_TRUE(eventually([&] {
        const auto lines = agent->errorLines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                   return line.find("Reloaded config snapshot") != std::string::npos;
               }) >= 2;
    })) << agentLog();
}

// An item the move cannot copy (here a named pipe among the shared files):
// nothing is moved, what was copied before it is taken back, and the
// application works on with the earlier folder.
TEST_F(EarlierVersionEndToEndTest, AMoveThatFailsMidwayKeepsTheEarlierFolderInUse)
{
    ASSERT_EQ(::mkfifo((earlierFolder() / "a-pipe").c_str(), 0600), 0);

    start();
    ASSERT_TRUE(application->waitForErrorLine("Could not move the shared configuration of an earlier version", 30s))
        << log();
    // Its onboarded configuration is read: the agents are started.
    EXPECT_TRUE(testing::waitForAgentHealth(*application, "input-agent", 30s)) << log();
    EXPECT_EQ(fileText(earlierFolder() / "runtime-pause.json"), "true");
    EXPECT_TRUE(fs::exists(earlierFolder() / "config.json"));
    EXPECT_FALSE(fs::exists(installation->configFolder() / "config.json"));
}

} // namespace
} // namespace tervalin::app
