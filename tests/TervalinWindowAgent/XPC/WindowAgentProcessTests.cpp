// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/ChildProcess.h"
#include "Support/TestInstallation.h"
#include "Support/TestClientCommands.h"

#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonWriter.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Geometry/WindowRecord.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/RuntimePauseStore.h"
#include "VantrelIPC/ServiceNames.h"
#include "VantrelIPC/VantrelAgentHealth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace tervalin::window_agent {
namespace {

namespace fs = std::filesystem;
using vantrel::ipc::VantrelAgentHealth;
using vantrel::ipc::testing::askClient;
using vantrel::ipc::testing::ChildProcess;
using vantrel::ipc::testing::probeHealthUntil;
using vantrel::ipc::testing::TestInstallation;
using namespace std::chrono_literals;

// Owned copies of the identifiers, handed to install() so that the same test client binary can
// take the application's place in one process and the input agent's in another.
const std::string mainApp(vantrel::ipc::VantrelPeerIdentifier::mainApp);
const std::string inputAgent(vantrel::ipc::VantrelPeerIdentifier::inputAgent);
const std::string windowAgent(vantrel::ipc::VantrelPeerIdentifier::windowAgent);

// The built window agent started from a throw-away installation, with the
// test client playing the programs that call it; HOME and XDG_* point into
// the installation's temporary directory, and the desktop is the simulated
// one.
class WindowAgentProcessTest : public ::testing::Test {
protected:
    // Being a fixture member, it is made anew for each test and outlives the child processes,
    // which the tests hold as locals of their bodies: those are destroyed before the fixture is.
    TestInstallation installation;

    // Agent and clients both start with these variables, so they look for each other and for the
    // shared state below the same temporary root. Starting a program without them would take it
    // out of the installation.
    std::map<std::string, std::string> environment() const
    {
        auto variables = installation.environment();
        variables["TERVALIN_DESKTOP"] = "sim";
        // Its panels stay off whatever display the tests run beside.
        variables["QT_QPA_PLATFORM"] = "offscreen";
        return variables;
    }

    // Starts a program without arguments. The test owns the returned handle and has to keep it for
    // as long as it needs the process.
    std::unique_ptr<ChildProcess> start(const fs::path& program)
    {
        return std::make_unique<ChildProcess>(program, std::vector<std::string>{}, environment());
    }

    // Runs the path that install() returns, not the built file, since the agent is to be found
    // under its installed name.
    std::unique_ptr<ChildProcess> startAgent()
    {
        return start(installation.install(WINDOW_AGENT_PATH, windowAgent));
    }

    // Accepts whatever record decodes, which turns probeHealthUntil() into a plain wait for the
    // agent to answer.
    static bool anyHealth(const VantrelAgentHealth&) { return true; }

    // A push is answered once its adoption is queued for the agent's main
    // thread, so the first actions after it may still see the older
    // configuration: asks until the answer is the wanted one.
    static std::string askUntil(ChildProcess& client, const std::string& command,
                                const std::function<bool(const std::string&)>& wanted)
    {
        // Measured on the steady clock, so a change of the system time neither shortens nor
        // stretches the wait. The limit is looked at between two asks and does not cut short one
        // that is still waiting.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        std::string answer = askClient(client, command);
        // After the deadline the last answer is returned although it is not the wanted one, so
        // callers still have to check it. The command may be sent many times: use one whose
        // unwanted answers leave nothing behind.
        while (!wanted(answer) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
            answer = askClient(client, command);
        }
        return answer;
    }

    // Where the shared state is in the agent's home.
    fs::path sharedFolder() const { return installation.root() / "state" / "tervalin"; }

    void post(std::string_view name) const
    {
        // Built on the "run" folder of this installation, so the post reaches the agent under test
        // and not one in the session of whoever runs the tests.
        platform::LinuxNotify notify(platform::userRuntimeDirectory(installation.root() / "run"));
        vantrel::core::VantrelDarwinNotification::post(notify, name);
    }
};

TEST_F(WindowAgentProcessTest, AnswersHealthProbesFromTheApplicationsAndTheInputAgentsPlace)
{
    const auto agent = startAgent();
    const auto application = start(installation.install(WINDOW_AGENT_TEST_CLIENT, mainApp));
    const auto input = start(installation.install(WINDOW_AGENT_TEST_CLIENT, inputAgent));

    // The agent and its clients start side by side, so the first asks may come before it listens.
    // Once this returns a record, the single asks further down need no retry.
    const auto health = probeHealthUntil(*application, anyHealth);
    ASSERT_TRUE(health.has_value());
    // The uptime is copied from the answer itself because it cannot be foretold; its comparison
    // here is always equal, and the check that it does not run backwards follows below. The
    // process ID ties the record to the agent started above.
    EXPECT_EQ(*health, (VantrelAgentHealth{
                           .agentID = "window-agent",
                           .protocolVersion = 5,
                           .appVersion = TERVALIN_VERSION,
                           .build = TERVALIN_VERSION,
                           .processID = agent->pid(),
                           .uptimeSeconds = health->uptimeSeconds,
                           .configSchemaVersion = 7,
                           .runtimeKillSwitchEngaged = std::nullopt,
                           .runtimeStatus = "window agent ready",
                           .inputMonitoringPermission = std::nullopt,
                           .accessibilityPermission = true,
                           .screenRecordingPermission = false,
                       }));
    // Decoded and compared by field, not as text: the uptime may have gone up between the two
    // probes, so two correct answers can differ.
    const auto fromInputAgent = vantrel::ipc::decodeAgentHealthData(askClient(*input, "health"));
    ASSERT_TRUE(fromInputAgent.has_value());
    EXPECT_EQ(fromInputAgent->processID, agent->pid());
    EXPECT_GE(fromInputAgent->uptimeSeconds, health->uptimeSeconds);

    EXPECT_EQ(askClient(*input, "ping"), "WindowAgent OK");
    // The pointer devices and pasting are operations this agent turns down, even for a caller it
    // accepts.
    EXPECT_EQ(askClient(*application, "devices"), "none");
    EXPECT_EQ(askClient(*application, "paste"), "false");
    // The answer is "true" whether or not the first load has already released the switch, so no
    // wait for the log is needed here.
    EXPECT_EQ(askClient(*input, "killswitch false"), "true");
}

TEST_F(WindowAgentProcessTest, RefusesAnotherProgramOfItsOwnProgramFolder)
{
    const auto agent = startAgent();
    const auto application = start(installation.install(WINDOW_AGENT_TEST_CLIENT, mainApp));
    // Without this wait a "none" for the impostor could simply mean that the agent was not up yet.
    ASSERT_TRUE(probeHealthUntil(*application, anyHealth)) << "the agent is listening";

    // A program in the program folder that no identifier names.
    const auto helper = installation.programFolder() / "TervalinFileActions";
    // Copied by hand and not through install(), with the same content as the accepted client. The
    // two differ in their file name, so the refusal cannot come from what the program sends.
    fs::copy_file(WINDOW_AGENT_TEST_CLIENT, helper);
    ::chmod(helper.c_str(), 0755);
    const auto impostor = start(helper);

    EXPECT_EQ(askClient(*impostor, "health"), "none");
    EXPECT_EQ(askClient(*impostor, "ping"), "none");
    // The client prints "none" for a missing reply whatever its cause. The agent's own log line
    // shows that the connection reached it and was turned away.
    EXPECT_TRUE(agent->waitForErrorLine("Refused a connection to " +
                                        std::string(vantrel::ipc::VantrelMachService::windowAgent)));
}

TEST_F(WindowAgentProcessTest, ReloadsOnANotificationAndTakesAPush)
{
    const auto agent = startAgent();
    const auto application = start(installation.install(WINDOW_AGENT_TEST_CLIENT, mainApp));
    ASSERT_TRUE(probeHealthUntil(*application, anyHealth));
    // The first load has been adopted once the kill switch left its
    // starting state.
    ASSERT_TRUE(agent->waitForErrorLine("Runtime kill switch disengaged"));

    // Creates the folder if the agent has not done so yet, and does nothing if it is there.
    fs::create_directories(sharedFolder());
    ::chmod(sharedFolder().c_str(), 0700);
    {
        // The inner block closes the stream, and so writes out the text, before the notification
        // is posted. Otherwise the agent could read an empty file.
        std::ofstream pause(sharedFolder() / "runtime-pause.json");
        pause << "true";
    }
    post(vantrel::core::RuntimePauseStore::notificationName);
    EXPECT_TRUE(agent->waitForErrorLine("WindowAgent reloaded config snapshot"));
    EXPECT_TRUE(agent->waitForErrorLine("Runtime kill switch engaged"));

    // Written in compact style because the test client takes one command per line: a line break
    // inside the JSON would cut the push in two.
    const auto config = platform::json::write(
        vantrel::core::encodeConfigValue(vantrel::core::VantrelConfig::recommendedWindowsMode()),
        platform::json::WriteStyle::compact);
    // Accepted although the kill switch has just been engaged: the pause holds back actions, not
    // the storing of a configuration.
    EXPECT_EQ(askClient(*application, "push " + config), "true");
    EXPECT_TRUE(agent->waitForErrorLine("WindowAgent accepted config snapshot"));
    // Well-formed JSON with a string where a Boolean belongs, so it gets past the parser and fails
    // in the decoding.
    EXPECT_EQ(askClient(*application, "push {\"windowsMode\":\"yes\"}"), "false");
    EXPECT_TRUE(agent->waitForErrorLine("WindowAgent config decode failed: "));
}

TEST_F(WindowAgentProcessTest, ListsTheDemoDesktopsWindowsAndActsOnThemOnceWindowsModeIsOn)
{
    const auto agent = startAgent();
    const auto application = start(installation.install(WINDOW_AGENT_TEST_CLIENT, mainApp));
    ASSERT_TRUE(probeHealthUntil(*application, anyHealth));
    ASSERT_TRUE(agent->waitForErrorLine("Runtime kill switch disengaged"));

    const auto windows = vantrel::core::decodeWindowRecords(
        platform::json::Reader(platform::json::parse(askClient(*application, "windows"))));
    std::vector<std::string> titles;
    for (const auto& window : windows)
        titles.push_back(window.title);
    // The order counts as well as the titles: the list starts with the foremost window, which the
    // checks on front() below rely on.
    EXPECT_EQ(titles, (std::vector<std::string>{"notes.txt", "todo.txt", "Start Page", "Home"}));

    const std::string editorMenu = "menu {\"bundleID\":\"org.example.TextEditor\"}";
    EXPECT_EQ(askClient(*application, editorMenu), "[]") << "Windows mode is off by default";
    const auto config = platform::json::write(
        vantrel::core::encodeConfigValue(vantrel::core::VantrelConfig::recommendedWindowsMode()),
        platform::json::WriteStyle::compact);
    ASSERT_EQ(askClient(*application, "push " + config), "true");
    // Polls until the menu is no longer empty, then looks for one entry inside the text, so other
    // entries and their order are free to change.
    EXPECT_NE(askUntil(*application, editorMenu, [](const std::string& answer) { return answer != "[]"; })
                  .find("\"id\":\"file>new window\""),
              std::string::npos);
    EXPECT_EQ(askClient(*application, "command {\"command\":\"hide\",\"bundleID\":\"org.example.Files\"}"), "true");
    EXPECT_EQ(askClient(*application, "scroll -40 100 100"), "true");
    // No window of this program was in the first list, so raising it means launching it.
    EXPECT_EQ(askClient(*application, "click {\"clickBehavior\":\"raiseOnly\",\"bundleID\":\"org.example.Terminal\"}"),
              "true");

    // One ask is enough here, as the actions before it have already been answered.
    const auto after = vantrel::core::decodeWindowRecords(
        platform::json::Reader(platform::json::parse(askClient(*application, "windows"))));
    // Stops the test on an empty list, where front() would be undefined behaviour.
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front().title, "Terminal") << "launched, in front";
    for (const auto& window : after)
        EXPECT_NE(window.title, "Home") << "the file manager is hidden";
}

// The input agent's Alt-Tab chord through the real program, whose
// switcher panel is drawn on Qt's offscreen platform: two Tabs select the
// third window, releasing the modifier raises it.
TEST_F(WindowAgentProcessTest, TheInputAgentsAltTabChordBringsTheChosenWindowForward)
{
    const auto agent = startAgent();
    const auto application = start(installation.install(WINDOW_AGENT_TEST_CLIENT, mainApp));
    const auto input = start(installation.install(WINDOW_AGENT_TEST_CLIENT, inputAgent));
    ASSERT_TRUE(probeHealthUntil(*application, anyHealth));
    ASSERT_TRUE(agent->waitForErrorLine("Runtime kill switch disengaged"));
    EXPECT_EQ(askClient(*input, "alttab false"), "false") << "Windows mode is off by default";

    const auto config = platform::json::write(
        vantrel::core::encodeConfigValue(vantrel::core::VantrelConfig::recommendedWindowsMode()),
        platform::json::WriteStyle::compact);
    ASSERT_EQ(askClient(*application, "push " + config), "true");
    EXPECT_EQ(askUntil(*input, "alttab false", [](const std::string& answer) { return answer == "true"; }), "true");
    EXPECT_EQ(askClient(*input, "alttab false"), "true");
    EXPECT_EQ(askClient(*input, "commit"), "true");

    // "notes.txt", "todo.txt", "Start Page", "Home": the third comes first.
    const auto windows = vantrel::core::decodeWindowRecords(
        platform::json::Reader(platform::json::parse(askClient(*application, "windows"))));
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(windows.front().title, "Start Page");
    // The first commit has closed the switcher, so a second one has nothing to raise. Cancelling,
    // in contrast, is answered "true" even with nothing shown.
    EXPECT_EQ(askClient(*input, "commit"), "false") << "nothing shown any more";
    EXPECT_EQ(askClient(*input, "cancel"), "true");
}

} // namespace
} // namespace tervalin::window_agent
