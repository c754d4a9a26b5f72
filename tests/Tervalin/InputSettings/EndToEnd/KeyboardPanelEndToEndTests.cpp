// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiTree.h"
#include "SettingsWindowDriver.h"
#include "Support/AccessibleApplication.h"
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "X11Session.h"

#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Store/RuntimePauseStore.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

namespace tervalin::input_settings {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::AtspiTree;
using tervalin::testing::eventually;
using tervalin::testing::SettingsWindowDriver;
using tervalin::testing::X11Session;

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
    // A busy server may hand the first keys to the window before the field
    // has the focus; nothing was caught then (each press is logged), so the
    // press is repeated.
    bool caught = false;
    for (int attempt = 0; attempt < 3 && !caught; ++attempt) {
        ASSERT_TRUE(settings->click(*field)) << "the field never came into view";
        if (!application->waitForErrorLine("Keyboard test field is listening", 2s))
            tree->grabFocus(*field);
        ASSERT_TRUE(application->waitForErrorLine("Keyboard test field is listening", 10s)) << settings->log();
        session->input().chord({XKB_KEY_Control_L}, XKB_KEY_c);
        session->input().sync();
        caught = application->waitForErrorLine("Keyboard test field: Caught \"Copy\"", 5s);
    }
    EXPECT_TRUE(caught) << "the input agent left our own window alone: Control-C arrived as Control-C\n"
                        << settings->log();
}

TEST_F(KeyboardPanelEndToEndTest, TheKillSwitchSheetRecordsAChordThatTheInputAgentThenPausesOn)
{
    openKeyboardPanel();
    const auto pencil = settings->find("push button", "Change kill-switch");
    ASSERT_TRUE(pencil.has_value());
    ASSERT_TRUE(tree->doAction(*pencil));
    ASSERT_TRUE(application->waitForErrorLine("Kill-switch sheet opened", 10s)) << settings->log();
    const auto save = settings->find("push button", "Save");
    ASSERT_TRUE(save.has_value()) << settings->describe();

    // Control-Option-Command-K: Control, Alt and Super here.
    bool recorded = false;
    for (int attempt = 0; attempt < 3 && !recorded; ++attempt) {
        session->input().press(XKB_KEY_Control_L);
        session->input().press(XKB_KEY_Alt_L);
        session->input().press(XKB_KEY_Super_L);
        session->input().tap(XKB_KEY_k);
        session->input().release(XKB_KEY_Super_L);
        session->input().release(XKB_KEY_Alt_L);
        session->input().release(XKB_KEY_Control_L);
        session->input().sync();
        recorded = application->waitForErrorLine("Kill-switch sheet shows: Ctrl Alt Super K - Ready to save.", 5s);
    }
    ASSERT_TRUE(recorded) << settings->log();
    ASSERT_TRUE(tree->doAction(*save));
    ASSERT_TRUE(eventually([&] {
        const auto saved = installation->readConfig();
        return saved && saved->keyboard.killSwitch == vantrel::core::KeyboardHotKey{40, {14}};
    }, 5s)) << "config.json did not get the new kill switch\n" << settings->log();

    // The new chord pauses once the agent has read the file (pressed again
    // only after a wait, as a paused agent stays paused)...
    const auto pressKillSwitch = [&](std::uint32_t key) {
        session->input().chord({XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Super_L}, key);
        session->input().sync();
    };
    ASSERT_FALSE(paused());
    EXPECT_TRUE(eventually([&] {
        pressKillSwitch(XKB_KEY_k);
        return eventually([&] { return paused(); }, 2s);
    }, 20s)) << "the input agent did not pause on the new chord\n" << settings->log();
    // The sidebar's Resume lets the agent go on.
    const auto resume = settings->find("push button", "Resume");
    ASSERT_TRUE(resume.has_value()) << settings->describe();
    ASSERT_TRUE(tree->doAction(*resume));
    ASSERT_TRUE(eventually([&] { return !paused(); }, 10s)) << "Resume did not resume\n" << settings->log();
    // ...and the old one no longer does.
    pressKillSwitch(XKB_KEY_Escape);
    EXPECT_FALSE(eventually([&] { return paused(); }, 2s)) << "the old chord still paused";
}

// The key presses in xev's log, as "<state> <keysym name>": "0x4 c" for
// Control-C, from its lines "KeyPress event, ..." and then "state 0x4,
// keycode 54 (keysym 0x63, c), same_screen YES,".
std::vector<std::string> xevKeyPresses(const fs::path& log)
{
    std::ifstream in(log);
    std::vector<std::string> presses;
    bool inPress = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("KeyPress event")) {
            inPress = true;
            continue;
        }
        const auto state = line.find("state 0x");
        const auto keysym = line.find("(keysym 0x");
        if (!inPress || state == std::string::npos || keysym == std::string::npos)
            continue;
        inPress = false;
        const auto stateEnd = line.find(',', state);
        const auto nameStart = line.find(", ", keysym);
        const auto nameEnd = line.find(')', keysym);
        if (stateEnd == std::string::npos || nameStart == std::string::npos || nameEnd == std::string::npos
            || nameStart > nameEnd)
            continue;
        presses.push_back(line.substr(state + 6, stateEnd - state - 6) + " "
                          + line.substr(nameStart + 2, nameEnd - nameStart - 2));
    }
    return presses;
}

TEST_F(KeyboardPanelEndToEndTest, AnExceptionsPolicyDecidesWhatARealClientReceives)
{
    // xev sets no WM_CLASS, which the agents tell applications by, so it
    // watches the test client's window, which a fixture entry names by its
    // class; the client is an exception of the Windows policy to begin with.
    const fs::path applications = fs::path(installation->environment({}).at("XDG_DATA_HOME")) / "applications";
    fs::create_directories(applications);
    std::ofstream(applications / "org.example.EventTester.desktop")
        << "[Desktop Entry]\nType=Application\nName=Event Tester\nExec=" << X11Session::keyRecorderPath().string()
        << "\nStartupWMClass=EventTester\n";
    config.keyboard.appProfiles["org.example.EventTester"] = {vantrel::core::AppKeyboardPolicy::windows, {}};
    // Full swap, which rewrites Control-C on Linux; the smart remap leaves it
    // as typed everywhere.
    config.keyboard.mode = vantrel::core::KeyboardMode::swap;
    openKeyboardPanel();

    // The row's policy menu lists Windows, Native and Custom.
    const auto choose = [&](int item) {
        const auto button = settings->find("button menu", "Event Tester keyboard policy");
        ASSERT_TRUE(button.has_value()) << settings->describe();
        ASSERT_TRUE(settings->chooseFromMenu([&] { settings->click(*button); }, item))
            << "the policy menu did not open or close\n" << settings->log();
    };
    const auto savedPolicy = [&]() -> std::optional<vantrel::core::AppKeyboardPolicy> {
        const auto saved = installation->readConfig();
        if (!saved)
            return std::nullopt;
        const auto profile = saved->keyboard.appProfiles.find("org.example.EventTester");
        if (profile == saved->keyboard.appProfiles.end())
            return std::nullopt;
        return profile->second.policy;
    };
    // The client, which xev watches from its start.
    const auto startClient = [&](const std::string& name) {
        session->startKeyRecorder("EventTester", name, session->directory() / (name + "-keys.log"));
        std::optional<xcb_window_t> window;
        EXPECT_TRUE(eventually([&] {
            for (const xcb_window_t shown : session->state().clientList()) {
                if (session->state().title(shown) == name)
                    window = shown;
            }
            return window.has_value();
        }, 30s)) << session->logs();
        if (window)
            session->startClient({"xev", "-id", std::to_string(*window), "-event", "keyboard"}, {}, name + "-xev");
        return window;
    };
    // The last press of C: the agent may press Control again after a
    // rewritten chord while the user still holds it.
    const auto lastPress = [&](const std::string& name) {
        const auto presses = xevKeyPresses(session->directory() / (name + "-xev.log"));
        const auto c = std::find_if(presses.rbegin(), presses.rend(),
                                    [](const std::string& press) { return press.ends_with(" c"); });
        return c == presses.rend() ? std::string("(none)") : *c;
    };
    // The input agent decides by the frontmost application, so each press
    // waits for the client to be active, and is made again until xev saw it
    // (xev may not be watching yet, nor the agent have read the new policy).
    const auto controlCArrivesAs = [&](xcb_window_t client, const std::string& name, const std::string& expected) {
        return eventually([&] {
            if (session->state().activeWindow() != client) {
                app::testing::clickInWindow(*session, client, std::nullopt);
                if (!eventually([&] { return session->state().activeWindow() == client; }, 2s))
                    return false;
            }
            session->input().chord({XKB_KEY_Control_L}, XKB_KEY_c);
            session->input().sync();
            return eventually([&] { return lastPress(name) == expected; }, 2s);
        }, 30s);
    };

    // Native: Control-C as it was pressed.
    choose(1);
    ASSERT_TRUE(eventually([&] { return savedPolicy() == vantrel::core::AppKeyboardPolicy::native; }, 5s))
        << "config.json did not get Native\n" << settings->log();
    const auto first = startClient("Event Tester 1");
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(controlCArrivesAs(*first, "Event Tester 1", "0x4 c"))
        << "xev last saw " << lastPress("Event Tester 1") << "\n" << settings->log();

    // Windows: Full swap's rewrite, Super-C. In a new client: the input agent
    // swallows Control-C in a client that becomes active again after one of
    // Tervalin's own windows was (a known fault, left for the agent's work).
    app::testing::closeWindow(*session, *first);
    ASSERT_TRUE(settings->bringToFront()) << settings->log();
    choose(0);
    ASSERT_TRUE(eventually([&] { return savedPolicy() == vantrel::core::AppKeyboardPolicy::windows; }, 5s))
        << "config.json did not get Windows\n" << settings->log();
    const auto second = startClient("Event Tester 2");
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(controlCArrivesAs(*second, "Event Tester 2", "0x40 c"))
        << "xev last saw " << lastPress("Event Tester 2") << "\n" << settings->log();
}

} // namespace
} // namespace tervalin::input_settings
