// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiTree.h"
#include "KeyLog.h"
#include "KeyStrokes.h"
#include "SettingsWindowDriver.h"
#include "Support/AccessibleApplication.h"
#include "Support/AppInstallation.h"
#include "Support/BuiltPrograms.h"
#include "X11Session.h"

#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Store/RuntimePauseStore.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/ProgramFolder/ProgramFolder.h"
#include "Platform/Launch/linux/ProgramProcesses.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace tervalin::input_settings {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::AtspiTree;
using tervalin::testing::eventually;
using tervalin::testing::lastKey;
using tervalin::testing::SettingsWindowDriver;
using tervalin::testing::Strokes;
using tervalin::testing::strokes;
using tervalin::testing::typeLastKey;
using tervalin::testing::X11Session;
using tervalin::testing::operator+;

// The real application on Xvfb with openbox, both agents running,
// onboarding completed, Windows Mode on and the keyboard in smart mode; its
// user interface on the accessibility bus, where the test finds the
// panel's parts as a screen reader would and works them with XTest.
class KeyboardPanelEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>(tervalin::testing::X11SessionOptions{.accessibilityBus = true});
        installation = std::make_unique<app::testing::AppInstallation>(app::testing::builtPrograms());
        config = vantrel::core::VantrelConfig::recommendedWindowsMode();
        config.onboarding.completed = true;
        config.onboarding.version = 1;
        config.keyboard.mode = vantrel::core::KeyboardMode::smart;
        tree = std::make_unique<AtspiTree>(*session->sessionBusAddress());
    }

    // Starts the application with `config`; the agents answer, the settings
    // window is up, and its Keyboard section is shown.
    void openKeyboardPanel()
    {
        installation->writeConfig(config);
        application = &app::testing::startOnAccessibilityBus(*installation, *session);
        settings = std::make_unique<SettingsWindowDriver>(*session, *application, tree.get());
        ASSERT_TRUE(settings->waitUntilReady()) << settings->log();
        const auto row = settings->find("push button", "Keyboard");
        ASSERT_TRUE(row.has_value()) << settings->describe();
        ASSERT_TRUE(tree->doAction(*row));
        ASSERT_TRUE(settings->find("push button", "Change kill-switch").has_value()) << settings->describe();
    }

    // Whether a line of the application's after its first `from` contains
    // `text`.
    bool saidAfter(std::size_t from, const std::string& text) const
    {
        const auto said = application->errorLines();
        return std::any_of(said.begin() + static_cast<std::ptrdiff_t>(std::min(from, said.size())), said.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    std::size_t saidSoFar() const { return application->errorLines().size(); }

    // Clicks the test field until its monitor listens; the click may land
    // while the panel still moves, so the field is then given the focus as
    // a screen reader gives it.
    bool focusTestField(const platform::AtspiObject& field)
    {
        const std::size_t before = saidSoFar();
        if (!settings->click(field))
            return false;
        if (!eventually([&] { return saidAfter(before, "Keyboard test field is listening"); }, 5s))
            tree->grabFocus(field);
        return eventually([&] { return saidAfter(before, "Keyboard test field is listening"); });
    }

    fs::path pauseFile() const { return installation->stateFolder() / vantrel::core::RuntimePauseStore::fileName; }
    bool paused() const
    {
        return vantrel::core::RuntimePauseStore(pauseFile(), std::make_shared<platform::LinuxFileManager>()).load();
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<app::testing::AppInstallation> installation;
    vantrel::core::VantrelConfig config;
    vantrel::ipc::testing::ChildProcess* application = nullptr;
    std::unique_ptr<AtspiTree> tree;
    std::unique_ptr<SettingsWindowDriver> settings;
};

TEST_F(KeyboardPanelEndToEndTest, ControlCReachesTheTestFieldUnchangedAndIsCaughtAsCopy)
{
    openKeyboardPanel();
    const auto field = settings->find("text", "Try your shortcuts here");
    ASSERT_TRUE(field.has_value()) << settings->describe();
    // Pressed once the field listens.
    ASSERT_TRUE(focusTestField(*field)) << "the field never came into view\n" << settings->log();
    session->input().chord({XKB_KEY_Control_L}, XKB_KEY_c);
    session->input().sync();
    EXPECT_TRUE(application->waitForErrorLine("Keyboard test field: Caught \"Copy\""))
        << "the input agent left our own window alone: Control-C arrived as Control-C\n"
        << settings->log();
}

TEST_F(KeyboardPanelEndToEndTest, TheKillSwitchSheetRecordsAChordThatTheInputAgentThenPausesOn)
{
    openKeyboardPanel();
    const auto pencil = settings->find("push button", "Change kill-switch");
    ASSERT_TRUE(pencil.has_value());
    ASSERT_TRUE(tree->doAction(*pencil));
    ASSERT_TRUE(application->waitForErrorLine("Kill-switch sheet opened")) << settings->log();
    const auto save = settings->find("push button", "Save");
    ASSERT_TRUE(save.has_value()) << settings->describe();

    // Control-Option-Command-K: Control, Alt and Super here, pressed once
    // the sheet, which records what its window gets, is active.
    ASSERT_TRUE(eventually([&] {
        const auto active = session->state().activeWindow();
        return active && session->state().title(*active) == "Change kill-switch";
    })) << settings->log();
    session->input().press(XKB_KEY_Control_L);
    session->input().press(XKB_KEY_Alt_L);
    session->input().press(XKB_KEY_Super_L);
    session->input().tap(XKB_KEY_k);
    session->input().release(XKB_KEY_Super_L);
    session->input().release(XKB_KEY_Alt_L);
    session->input().release(XKB_KEY_Control_L);
    session->input().sync();
    ASSERT_TRUE(application->waitForErrorLine("Kill-switch sheet shows: Ctrl Alt Super K - Ready to save."))
        << settings->log();
    const std::size_t beforeSave = installation->inputAgentLogMark();
    ASSERT_TRUE(tree->doAction(*save));
    ASSERT_TRUE(eventually([&] {
        const auto saved = installation->readConfig();
        return saved && saved->keyboard.killSwitch == vantrel::core::KeyboardHotKey{40, {14}};
    })) << "config.json did not get the new kill switch\n" << settings->log();

    // The agent watches the keys for its kill switch: the new chord pauses
    // once it has read the configuration...
    const auto pressKillSwitch = [&](std::uint32_t key) {
        session->input().chord({XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Super_L}, key);
        session->input().sync();
    };
    ASSERT_TRUE(eventually([&] { return installation->inputAgentSaidSince(beforeSave, "Reloaded config snapshot"); }))
        << installation->agentLogs();
    ASSERT_FALSE(paused());
    pressKillSwitch(XKB_KEY_k);
    EXPECT_TRUE(eventually([&] { return paused(); }))
        << "the input agent did not pause on the new chord\n" << settings->log();
    // The sidebar's Resume lets the agent go on: the file says so first, and
    // the agent holds its keys again once it has read it.
    const auto resume = settings->find("push button", "Resume");
    ASSERT_TRUE(resume.has_value()) << settings->describe();
    const std::size_t beforeResume = installation->inputAgentLogMark();
    ASSERT_TRUE(tree->doAction(*resume));
    ASSERT_TRUE(eventually([&] { return !paused(); })) << "Resume did not resume\n" << settings->log();
    ASSERT_TRUE(eventually([&] { return installation->heldBackSince(beforeResume); }))
        << installation->agentLogs();
    // ...and the old one no longer does: Super tapped after it, which the
    // agent reads after it, still asks for the launcher, as no paused agent
    // would.
    const std::size_t beforeOld = saidSoFar();
    pressKillSwitch(XKB_KEY_Escape);
    session->input().tap(XKB_KEY_Super_L);
    session->input().sync();
    ASSERT_TRUE(eventually([&] { return saidAfter(beforeOld, "Launcher toggled by its trigger"); }))
        << "the old chord still paused\n" << settings->log() << installation->agentLogs();
    EXPECT_FALSE(paused()) << "the old chord still paused";
}

// A policy of the exceptions' list chosen from its row's menu (Windows,
// Native, Custom), over the one the configuration had, and what a client
// then receives of Control-C: as typed, or as Full swap rewrites it (Control
// let go of for Super-C and pressed again, then the user's release).
struct PolicyCase {
    const char* name;
    vantrel::core::AppKeyboardPolicy before;
    int menuItem;
    vantrel::core::AppKeyboardPolicy chosen;
    bool rewritten;
};

class ExceptionsPolicyTest : public KeyboardPanelEndToEndTest, public ::testing::WithParamInterface<PolicyCase> {
protected:
    // Ends the application, so that nothing starts the input agent again,
    // and then the agent as a logout does, and waits until the X server has
    // let go of its connection: the server carries out what a client sent
    // before it reads the end of its connection, so a key typed after this
    // comes after every stroke the agent posted.
    void endTheInputAgent()
    {
        const auto agents = platform::processesRunningProgram(installation->installation().programFolder()
                                                              / platform::ProgramFolder::inputAgent);
        ASSERT_FALSE(agents.empty()) << installation->agentLogs();
        installation->stopApplication();
        for (const auto& agent : agents)
            ::kill(agent.pid, SIGTERM);
        ASSERT_TRUE(eventually([&] {
            return std::none_of(agents.begin(), agents.end(), [&](const platform::ProcessIdentity& agent) {
                return platform::isRunningProgram(agent.pid, installation->installation().programFolder()
                                                                 / platform::ProgramFolder::inputAgent)
                       || session->state().hasClientOfProcess(agent.pid);
            });
        })) << installation->agentLogs();
    }
};

// Each row's client is a new one: the input agent swallows Control-C in a
// client that becomes active again after one of Tervalin's own windows was
// (a known fault, left for the agent's work).
TEST_P(ExceptionsPolicyTest, ThePolicyChosenDecidesWhatARealClientReceives)
{
    const PolicyCase& policy = GetParam();
    // The key-recording client, which a fixture entry names by its class,
    // logs each key with the modifiers it carried.
    const fs::path applications = fs::path(installation->environment({}).at("XDG_DATA_HOME")) / "applications";
    fs::create_directories(applications);
    std::ofstream(applications / "org.example.EventTester.desktop")
        << "[Desktop Entry]\nType=Application\nName=Event Tester\nExec=" << X11Session::keyRecorderPath().string()
        << "\nStartupWMClass=EventTester\n";
    config.keyboard.appProfiles["org.example.EventTester"] = {policy.before, {}};
    // Full swap, which rewrites Control-C on Linux; the smart remap leaves it
    // as typed everywhere.
    config.keyboard.mode = vantrel::core::KeyboardMode::swap;
    openKeyboardPanel();

    const auto button = settings->find("button menu", "Event Tester keyboard policy");
    ASSERT_TRUE(button.has_value()) << settings->describe();
    ASSERT_TRUE(settings->chooseFromMenu([&] { settings->click(*button); }, policy.menuItem))
        << "the policy menu did not open or close\n" << settings->log();
    ASSERT_TRUE(eventually([&] {
        const auto saved = installation->readConfig();
        if (!saved)
            return false;
        const auto profile = saved->keyboard.appProfiles.find("org.example.EventTester");
        return profile != saved->keyboard.appProfiles.end() && profile->second.policy == policy.chosen;
    })) << "config.json did not get " << policy.name << "\n" << settings->log();
    // Rewritten, Control-C is pressed once the agent, having read the
    // policy, holds the client's chords: with the client in front it holds
    // every chord it rewrites there (Control with each key), many times the
    // few it holds with our own window in front, where it rewrites nothing.
    // The policy's change alone moves that count by a chord or two, before
    // or after the client comes: a new count by itself does not say the
    // client's are held. As typed, the agent holds no chord of it, whether
    // it knows the client is in front yet or not.
    int heldWithOurWindow = 0;
    if (policy.rewritten) {
        ASSERT_TRUE(eventually([&] { return (heldWithOurWindow = installation->heldBackChords()) > 0; },
                               app::testing::agentsAnswerLimit))
            << installation->agentLogs();
    }
    const fs::path log = session->directory() / "event-tester-keys.log";
    session->startKeyRecorder("EventTester", "Event Tester", log);
    ASSERT_TRUE(session->waitForActiveClass("EventTester")) << session->logs();
    ASSERT_TRUE(eventually([&] { return tervalin::testing::keyLogHasLine(log, "focus-in"); })) << session->logs();
    if (policy.rewritten) {
        ASSERT_TRUE(eventually([&] { return installation->heldBackChords() > 2 * heldWithOurWindow; }))
            << installation->agentLogs();
    }
    session->input().chord({XKB_KEY_Control_L}, XKB_KEY_c);
    session->input().sync();

    // Judged in the client's whole log up to a key typed once the agent has
    // ended: a stroke the agent sent again a moment later is in it.
    const Strokes asTyped{{true, XKB_KEY_Control_L}, {true, XKB_KEY_c}, {false, XKB_KEY_c}, {false, XKB_KEY_Control_L}};
    const Strokes rewritten{{true, XKB_KEY_Control_L}, {false, XKB_KEY_Control_L}, {true, XKB_KEY_Super_L},
                            {true, XKB_KEY_c},         {false, XKB_KEY_c},         {false, XKB_KEY_Super_L},
                            {true, XKB_KEY_Control_L}, {false, XKB_KEY_Control_L}};
    const Strokes& expected = policy.rewritten ? rewritten : asTyped;
    const auto keys = [&] { return tervalin::testing::describe(tervalin::testing::readKeyLog(log)) + "\n"; };
    ASSERT_TRUE(eventually([&] { return tervalin::testing::readKeyLog(log).size() >= expected.size(); }))
        << keys() << installation->agentLogs();
    ASSERT_NO_FATAL_FAILURE(endTheInputAgent());
    ASSERT_TRUE(typeLastKey(session->input(), log)) << keys();
    EXPECT_EQ(strokes(log), expected + lastKey) << keys() << installation->agentLogs();
    // The modifiers of the last press of C: the agent presses Control again
    // after a rewritten chord while the user still holds it.
    const auto records = tervalin::testing::readKeyLog(log);
    const auto c = std::find_if(records.rbegin(), records.rend(), [](const tervalin::testing::KeyRecord& record) {
        return record.press && record.keysym == XKB_KEY_c;
    });
    ASSERT_NE(c, records.rend()) << keys();
    constexpr std::uint16_t controlMask = 0x4;
    constexpr std::uint16_t superMask = 0x40;
    EXPECT_EQ(c->state, policy.rewritten ? superMask : controlMask) << keys();
}

INSTANTIATE_TEST_SUITE_P(
    Policies, ExceptionsPolicyTest,
    ::testing::Values(PolicyCase{"Native", vantrel::core::AppKeyboardPolicy::windows, 1,
                                 vantrel::core::AppKeyboardPolicy::native, false},
                      PolicyCase{"Windows", vantrel::core::AppKeyboardPolicy::native, 0,
                                 vantrel::core::AppKeyboardPolicy::windows, true}),
    [](const ::testing::TestParamInfo<PolicyCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace tervalin::input_settings
