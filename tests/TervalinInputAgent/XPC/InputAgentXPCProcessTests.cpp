// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/ChildProcess.h"
#include "Support/TestInstallation.h"
#include "Support/TestClientCommands.h"

#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelIPC/ServiceNames.h"
#include "VantrelIPC/VantrelAgentHealth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace tervalin::input_agent {
namespace {

namespace fs = std::filesystem;
using vantrel::ipc::VantrelAgentHealth;
using vantrel::ipc::testing::askClient;
using vantrel::ipc::testing::ChildProcess;
using vantrel::ipc::testing::probeHealthUntil;
using vantrel::ipc::testing::TestInstallation;
using namespace std::chrono_literals;

const std::string mainApp(vantrel::ipc::VantrelPeerIdentifier::mainApp);
const std::string inputAgent(vantrel::ipc::VantrelPeerIdentifier::inputAgent);
const std::string windowAgent(vantrel::ipc::VantrelPeerIdentifier::windowAgent);
const std::string refusalLine = "Refused a connection to " + std::string(vantrel::ipc::VantrelMachService::inputAgent);

// The built input agent started from a throw-away installation, with the
// test client playing a program of the installation; HOME and XDG_* point into the
// installation's temporary directory.
class InputAgentXPCProcessTest : public ::testing::Test {
protected:
    TestInstallation installation;

    std::unique_ptr<ChildProcess> start(const fs::path& program)
    {
        return std::make_unique<ChildProcess>(program, std::vector<std::string>{},
                                              installation.environment(TestInstallation::Desktop::demo));
    }

    std::optional<std::string> pauseFile() const
    {
        for (const auto& entry : fs::recursive_directory_iterator(installation.root())) {
            if (entry.path().filename() == "runtime-pause.json") {
                std::ifstream in(entry.path());
                std::stringstream content;
                content << in.rdbuf();
                return content.str();
            }
        }
        return std::nullopt;
    }

    std::map<std::string, std::string> windowAgentEnvironment() const
    {
        auto variables = installation.environment();
        variables["TERVALIN_DESKTOP"] = "sim";
        // Its panels stay off whatever display the tests run beside.
        variables["QT_QPA_PLATFORM"] = "offscreen";
        return variables;
    }

    // Whether the window agent, asked as the application, acts on the demo
    // text editor: it lists its menu entries only while Windows mode is in
    // effect.
    static bool windowAgentActs(ChildProcess& application)
    {
        const auto answer = windowMenu(application);
        return answer != "[]" && answer != "none";
    }
    // Its answer: the entries, "[]" when it lists none, "none" when it did
    // not answer.
    static std::string windowMenu(ChildProcess& application)
    {
        return askClient(application, "windowmenu {\"bundleID\":\"org.example.TextEditor\"}");
    }

    void writeSharedFile(const std::string& name, const std::string& content) const
    {
        const auto folder = installation.root() / "data" / std::string(vantrel::core::AppGroupConfig::identifier) /
                            "Application Support" / "Tervalin";
        fs::create_directories(folder);
        std::ofstream(folder / name) << content;
    }

    // What the window agent logs each time its kill switch changes, through
    // the input agent's call or through runtime-pause.json and its notice.
    static std::string killSwitchLine(bool engaged)
    {
        return std::string("Runtime kill switch ") + (engaged ? "engaged" : "disengaged");
    }

    static bool eventually(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    static std::vector<std::string> linesWith(const std::vector<std::string>& lines, const std::string& fragment)
    {
        std::vector<std::string> found;
        for (const auto& line : lines) {
            if (line.find(fragment) != std::string::npos)
                found.push_back(line);
        }
        return found;
    }
};

TEST_F(InputAgentXPCProcessTest, AnswersTheApplicationTakesItsConfigurationAndTellsTheWindowAgentOfTheKillSwitch)
{
    const auto agentProgram = installation.install(INPUT_AGENT_PATH, inputAgent);
    // Windows mode on for the window agent, whose demo desktop's text editor
    // offers menu entries only while Windows mode is in effect.
    writeSharedFile("config.json", vantrel::core::encodeConfig(vantrel::core::VantrelConfig::recommendedWindowsMode()));
    // The built window agent, on its simulated desktop; it has read the
    // shared files once it says the kill switch is off.
    const auto window = std::make_unique<ChildProcess>(installation.install(WINDOW_AGENT_PATH, windowAgent),
                                                       std::vector<std::string>{}, windowAgentEnvironment());
    ASSERT_TRUE(window->waitForErrorLine(killSwitchLine(false)));
    const auto agent = start(agentProgram);
    const auto application = start(installation.install(INPUT_AGENT_TEST_CLIENT, mainApp));

    const auto health = probeHealthUntil(*application, [](const VantrelAgentHealth& probed) {
        return probed.runtimeStatus == "keyboard watch running on XInput 2 and XTest" && probed.runtimeKillSwitchEngaged == false;
    });
    ASSERT_TRUE(health.has_value()) << askClient(*application, "health");
    EXPECT_EQ(health->agentID, "input-agent");
    EXPECT_EQ(health->protocolVersion, 5);
    EXPECT_EQ(health->appVersion, TERVALIN_VERSION);
    EXPECT_EQ(health->build, TERVALIN_VERSION);
    EXPECT_EQ(health->processID, agent->pid());
    EXPECT_EQ(health->configSchemaVersion, 7);
    EXPECT_EQ(health->accessibilityPermission, true);
    EXPECT_FALSE(health->screenRecordingPermission.has_value());

    const auto config = platform::json::write(
        vantrel::core::encodeConfigValue(vantrel::core::VantrelConfig::recommendedWindowsMode()),
        platform::json::WriteStyle::compact);
    EXPECT_EQ(askClient(*application, "push " + config), "true");
    EXPECT_EQ(askClient(*application, "push {\"windowsMode\":\"yes\"}"), "false");
    EXPECT_TRUE(agent->waitForErrorLine("Could not apply the configuration the application sent: "));

    ASSERT_TRUE(eventually([&] { return windowAgentActs(*application); }));
    EXPECT_EQ(askClient(*application, "killswitch true"), "true");
    ASSERT_TRUE(window->waitForErrorLine(killSwitchLine(true)));
    // Engaged, as the window agent says: it answers, and lists nothing.
    EXPECT_EQ(windowMenu(*application), "[]") << "the window agent refuses";
    EXPECT_EQ(pauseFile(), "true");
    EXPECT_TRUE(probeHealthUntil(*application, [](const VantrelAgentHealth& probed) {
        return probed.runtimeKillSwitchEngaged == true;
    }));

    EXPECT_EQ(askClient(*application, "killswitch false"), "true");
    EXPECT_TRUE(eventually([&] { return linesWith(window->errorLines(), killSwitchLine(false)).size() == 2; }));
    EXPECT_TRUE(eventually([&] { return windowAgentActs(*application); })) << "and acts again";
    EXPECT_EQ(pauseFile(), "false");

    EXPECT_EQ(askClient(*application, "paste"), "true");
    EXPECT_EQ(askClient(*application, "devices"), "[]") << "the agent's session has no pointer devices";

    const auto errors = agent->errorLines();
    EXPECT_EQ(linesWith(errors, " fault "), std::vector<std::string>{});
    EXPECT_EQ(linesWith(errors, " error ").size(), 1u) << "only the refused push";
}

TEST_F(InputAgentXPCProcessTest, RefusesAProgramOfItsOwnProgramFolderThatIsNotTheApplication)
{
    const auto agent = start(installation.install(INPUT_AGENT_PATH, inputAgent));
    // The window agent is admitted by its own service, never by this one.
    const auto impostor = start(installation.install(INPUT_AGENT_TEST_CLIENT, windowAgent));
    const auto application = start(installation.install(INPUT_AGENT_TEST_CLIENT, mainApp));
    ASSERT_TRUE(probeHealthUntil(*application, [](const VantrelAgentHealth&) { return true; }))
        << "the agent is listening";

    EXPECT_EQ(askClient(*impostor, "health"), "none");
    EXPECT_EQ(askClient(*impostor, "killswitch true"), "false");
    EXPECT_TRUE(agent->waitForErrorLine(refusalLine));
    const auto after = vantrel::ipc::decodeAgentHealthData(askClient(*application, "health"));
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->runtimeKillSwitchEngaged, false) << "the refused call never arrived";
}

} // namespace
} // namespace tervalin::input_agent
