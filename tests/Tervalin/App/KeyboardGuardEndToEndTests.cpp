// SPDX-License-Identifier: GPL-3.0-or-later
#include "HoldMarkWatch.h"
#include "Support/AppInstallation.h"
#include "X11Session.h"
#include "X11SessionInput.h"
#include "tests/Support/StoppedProcess.h"

#include "Platform/Input/x11/X11InputDevices.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11ReplyBy.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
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
using Clock = std::chrono::steady_clock;
using tervalin::testing::eventually;
using tervalin::testing::everyThreadStopped;
using tervalin::testing::HoldMarkWatch;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionInput;

std::string fileText(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The application's model on the real backends (the driver at the
// application's place) and both agents, in Windows mode, on a real X server
// with openbox: what the application does when the input agent stops,
// hangs or dies while it has the keyboard.
class KeyboardGuardEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        installation_ = std::make_unique<testing::AppInstallation>(
            testing::AppInstallation::Programs{APP_DRIVER, INPUT_AGENT_PATH, WINDOW_AGENT_PROGRAM});
        session_ = std::make_unique<X11Session>();
        auto config = vantrel::core::VantrelConfig::recommendedWindowsMode();
        config.onboarding.completed = true;
        installation_->writeConfig(config);
    }
    void TearDown() override
    {
        if (inputAgent_ > 0)
            ::kill(inputAgent_, SIGCONT);
        installation_.reset();
        session_.reset();
    }

    // The driver and both agents, once the input agent holds back its
    // chords for good: told that the window agent answers, it grabs those
    // of the switcher and the snap keys again, and a key typed while it
    // changes its grabs would meet them half done. `agentEnvironment`
    // reaches the agents, which the driver starts.
    void start(const std::map<std::string, std::string>& agentEnvironment = {})
    {
        auto environment = session_->environment();
        environment["TERVALIN_DESKTOP"] = "x11";
        environment.insert(agentEnvironment.begin(), agentEnvironment.end());
        driver_ = &installation_->startApplication(environment);
        ASSERT_TRUE(driver_->waitForLine("ready", 20s)) << log();
        driver_->writeLine("start");
        inputAgent_ = nextInputAgent(0);
        ASSERT_GT(inputAgent_, 0) << log();
        ASSERT_TRUE(eventually([&] { return installation_->heldBackChords() > 0; }, 30s)) << log();
        // And once openbox has read its file after giving those chords up:
        // it lets go of the keyboard and drops a key pressed while it reads.
        ASSERT_TRUE(eventually([&] { return testing::openboxTookEveryChange(*driver_); })) << log();
    }

    // The input agent that answers next other than `other`; 0 when none
    // did in time.
    pid_t nextInputAgent(pid_t other, std::chrono::milliseconds limit = 30s)
    {
        const std::string prefix = "health input-agent ";
        pid_t found = 0;
        driver_->waitForLine(
            [&](const std::string& line) {
                if (!line.starts_with(prefix))
                    return false;
                const auto pid = static_cast<pid_t>(std::stol(line.substr(prefix.size())));
                if (pid == other)
                    return false;
                found = pid;
                return true;
            },
            limit);
        return found;
    }

    // A chord the agent holds back and drops (the screenshot's, which
    // nothing takes here): its hold begins once the agent has dropped it.
    void typeAHeldBackChord()
    {
        session_->input().chord({XKB_KEY_Super_L, XKB_KEY_Shift_L}, XKB_KEY_s);
    }

    // Whether the keyboard answers another client by `deadline`: the server
    // serves it, nobody else holds the keyboard, and no key is down. Asked
    // on a connection opened before the stop: none is opened while the
    // server is held.
    bool keyboardAnswersBy(Clock::time_point deadline)
    {
        xcb_connection_t* c = probe_->get();
        while (Clock::now() < deadline) {
            const auto grab = platform::x11ReplyBy<xcb_grab_keyboard_reply_t>(
                c,
                xcb_grab_keyboard(c, 0, probe_->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)
                    .sequence,
                deadline);
            if (!grab)
                return false;
            if (*grab && (*grab)->status == XCB_GRAB_STATUS_SUCCESS) {
                xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
                // Answered at once now: the server is ours to ask.
                if (!anyKeyDown())
                    return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    bool anyKeyDown() const
    {
        xcb_connection_t* c = probe_->get();
        const auto keymap = platform::x11Reply(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
        return keymap && std::any_of(std::begin(keymap->keys), std::end(keymap->keys),
                                     [](std::uint8_t bits) { return bits != 0; });
    }

    std::string log() const
    {
        std::string text = installation_->agentLogs() + "--- driver\n";
        for (const std::string& line : driver_ ? driver_->errorLines() : std::vector<std::string>{})
            text += line + "\n";
        return text + session_->logs();
    }

    std::unique_ptr<testing::AppInstallation> installation_;
    std::unique_ptr<X11Session> session_;
    vantrel::ipc::testing::ChildProcess* driver_ = nullptr;
    pid_t inputAgent_ = 0;
    std::shared_ptr<platform::X11Connection> probe_;
};

// How the agent stands when it is stopped in the middle of a hold: in its
// moment alone with the server (the server held), or after it (the
// keyboard's keys still taken, the server free); and the guard's line that
// says how it was ended.
struct StoppedCase {
    const char* name;
    const char* stall;
    const char* endedBy;
};

class StoppedAgentTest : public KeyboardGuardEndToEndTest, public ::testing::WithParamInterface<StoppedCase> {};

// The agent is stopped in the middle of a hold (its input thread stands
// still right after the hold took the keyboard, holding everything of the
// agent's input, then SIGSTOP stops the rest), with a key down on XTest's
// keyboard that nobody else lets go of. Within three seconds of the stop the
// guard has ended it: the keyboard answers another client, and no key is
// down. Only then are keys typed, which reach the terminal (typed into a
// server still held, they would wait in its queue and arrive late, however
// late the guard acted), and a new agent answers.
TEST_P(StoppedAgentTest, TheKeyboardAnswersAndNoKeyIsDownWithinThreeSecondsOfTheStop)
{
    const StoppedCase& stopped = GetParam();
    const fs::path bytes = session_->directory() / "xterm-bytes.log";
    session_->startXtermRecordingBytes(bytes);
    ASSERT_TRUE(session_->waitForActiveClass("XTerm")) << session_->logs();
    ASSERT_TRUE(eventually([&] { return fileText(bytes) == "ready\n"; })) << session_->logs();
    ASSERT_NO_FATAL_FAILURE(start({{"TERVALIN_TEST_HOLD_STALL", std::string("60000 ") + stopped.stall}}));
    HoldMarkWatch marks(session_->display());
    probe_ = platform::X11Connection::open(session_->display());
    // A key held stays held, not repeated into the terminal; held once the
    // window agent's start, which lets go of keys left down on XTest's
    // keyboard as the input agent's does, is over.
    const std::uint32_t repeat = XCB_AUTO_REPEAT_MODE_OFF;
    xcb_change_keyboard_control(probe_->get(), XCB_KB_AUTO_REPEAT_MODE, &repeat);
    probe_->sync();
    ASSERT_TRUE(eventually(
        [&] { return installation_->agentLog("com.caldremon.tervalin.window-agent").find("WindowAgent runs on")
                     != std::string::npos; },
        20s))
        << log();
    session_->input().press(XKB_KEY_Pause);
    ASSERT_TRUE(eventually([&] { return anyKeyDown(); })) << "Pause is down";

    typeAHeldBackChord();
    ASSERT_TRUE(eventually([&] { return marks.marked(); }, 10s)) << log();
    ASSERT_EQ(::kill(inputAgent_, SIGSTOP), 0);
    ASSERT_TRUE(eventually([&] { return everyThreadStopped(inputAgent_); }, 10s));
    const auto stop = Clock::now();

    EXPECT_TRUE(keyboardAnswersBy(stop + 3s)) << log();
    session_->input().type("abc");
    EXPECT_TRUE(eventually([&] { return fileText(bytes).ends_with("61\n62\n63\n"); }, 10s))
        << fileText(bytes) << log();
    EXPECT_TRUE(driver_->waitForErrorLine("input helper is ended", 5s)) << log();
    if (*stopped.endedBy != '\0') {
        EXPECT_TRUE(driver_->waitForErrorLine(stopped.endedBy, 5s)) << log();
    }
    EXPECT_GT(nextInputAgent(inputAgent_), 0) << "started again" << log();
    EXPECT_TRUE(eventually([&] { return !marks.marked(); }, 10s)) << "no mark stands";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, StoppedAgentTest,
    ::testing::Values(StoppedCase{"WithTheServerHeld", "whole", "its process is ended"},
                      StoppedCase{"WithTheKeyboardsKeysTaken", "keys", ""}),
    [](const ::testing::TestParamInfo<StoppedCase>& param) { return std::string(param.param.name); });

// The application ended, and the agent it started runs on and is stopped:
// a chord it holds back freezes the keyboard for every program, and every
// key typed from then on waits. The user starts the application again (with
// the mouse, the keyboard being of no use) and types: the application sees
// the keys held back although none of the keyboard's keys came through the
// master since it started, and within three seconds of the first of them
// the keyboard answers again, no key is down, the keys reach the terminal,
// and a new agent answers.
TEST_F(KeyboardGuardEndToEndTest, AnAgentThatFrozeTheKeyboardBeforeTheApplicationStartedIsEnded)
{
    const fs::path bytes = session_->directory() / "xterm-bytes.log";
    session_->startXtermRecordingBytes(bytes);
    ASSERT_TRUE(session_->waitForActiveClass("XTerm")) << session_->logs();
    ASSERT_TRUE(eventually([&] { return fileText(bytes) == "ready\n"; })) << session_->logs();
    ASSERT_NO_FATAL_FAILURE(start());
    // Registered, so that the next start ends no agent itself.
    ASSERT_TRUE(eventually([&] { return installation_->agentsRegistered(); }, 20s)) << log();
    probe_ = platform::X11Connection::open(session_->display());
    // Stopped first, so that it does nothing more at the application's end:
    // it holds back the chords it held while the application ran.
    ASSERT_EQ(::kill(inputAgent_, SIGSTOP), 0);
    ASSERT_TRUE(eventually([&] { return everyThreadStopped(inputAgent_); }, 10s));
    driver_->kill();
    typeAHeldBackChord();
    session_->input().sync();
    xcb_connection_t* c = probe_->get();
    const auto grab = platform::x11Reply(xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, probe_->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    ASSERT_TRUE(grab && grab->status == XCB_GRAB_STATUS_ALREADY_GRABBED)
        << "the stopped agent's grab holds the keyboard" << log();

    auto environment = session_->environment();
    environment["TERVALIN_DESKTOP"] = "x11";
    driver_ = &installation_->startApplication(environment);
    ASSERT_TRUE(driver_->waitForLine("ready", 20s)) << log();
    driver_->writeLine("start");
    session_->input().type("abc");
    const auto typed = Clock::now();

    EXPECT_TRUE(keyboardAnswersBy(typed + 3s)) << log();
    EXPECT_TRUE(eventually([&] { return fileText(bytes).ends_with("61\n62\n63\n"); }, 10s))
        << fileText(bytes) << log();
    EXPECT_TRUE(driver_->waitForErrorLine("input helper is ended", 5s)) << log();
    EXPECT_GT(nextInputAgent(inputAgent_), 0) << "started again" << log();
}

// Another program holds the keyboard (a synchronous grab it does not
// answer): asked after a second, the agent says that it holds nothing, and
// runs on. Then it stops, and the other program lets go: the keys held back
// go through up to the agent's chord, whose grab freezes the keyboard again
// with the agent stopped. What waits then waits on a hold of its own: the
// guard asks again and ends the agent for it, well before the health watch
// would start it anew, and every key typed reaches the terminal.
TEST_F(KeyboardGuardEndToEndTest, AnAgentStoppedAsAnotherProgramLetsGoIsEndedForTheHoldThatFollows)
{
    const fs::path bytes = session_->directory() / "xterm-bytes.log";
    session_->startXtermRecordingBytes(bytes);
    ASSERT_TRUE(session_->waitForActiveClass("XTerm")) << session_->logs();
    ASSERT_TRUE(eventually([&] { return fileText(bytes) == "ready\n"; })) << session_->logs();
    ASSERT_NO_FATAL_FAILURE(start());
    const auto other = platform::X11Connection::open(session_->display());
    xcb_connection_t* c = other->get();
    const auto grab = platform::x11Reply(xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, other->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC),
        nullptr));
    ASSERT_TRUE(grab && grab->status == XCB_GRAB_STATUS_SUCCESS);
    session_->input().type("a");
    session_->input().sync();
    ASSERT_TRUE(driver_->waitForErrorLine("Another program holds the keyboard", 10s)) << log();

    ASSERT_EQ(::kill(inputAgent_, SIGSTOP), 0);
    ASSERT_TRUE(eventually([&] { return everyThreadStopped(inputAgent_); }, 10s));
    typeAHeldBackChord();
    session_->input().type("bc");
    session_->input().sync();
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    other->sync();

    EXPECT_TRUE(driver_->waitForErrorLine("input helper is ended, as it does not answer", 10s)) << log();
    EXPECT_TRUE(eventually(
        [&] {
            const std::string typed = fileText(bytes);
            return typed.find("61\n") != std::string::npos && typed.ends_with("62\n63\n");
        },
        10s))
        << fileText(bytes) << log();
    EXPECT_GT(nextInputAgent(inputAgent_), 0) << "started again" << log();
}

// The same thread stands still with the agent's lock, but the agent lives:
// its watchdog lets go of the keyboard and the server at its limit, keys
// typed then reach the terminal while the thread still stands, and the
// guard, hearing of a hold let go of only at the limit, asks the agent,
// which says its keyboard thread is stuck: it is ended and started again.
TEST_F(KeyboardGuardEndToEndTest, AnAgentWedgedWhileItHoldsTheKeysLetsGoAndIsEndedAndStartedAgain)
{
    const fs::path bytes = session_->directory() / "xterm-bytes.log";
    session_->startXtermRecordingBytes(bytes);
    ASSERT_TRUE(session_->waitForActiveClass("XTerm")) << session_->logs();
    ASSERT_TRUE(eventually([&] { return fileText(bytes) == "ready\n"; })) << session_->logs();
    ASSERT_NO_FATAL_FAILURE(start({{"TERVALIN_TEST_HOLD_STALL", "60000 lock"}}));
    HoldMarkWatch marks(session_->display());

    typeAHeldBackChord();
    ASSERT_TRUE(eventually([&] { return marks.marked(); }, 10s)) << log();
    const auto held = Clock::now();
    ASSERT_TRUE(eventually([&] { return !marks.marked(); }, 3s)) << log();
    session_->input().type("abc");
    ASSERT_TRUE(eventually([&] { return fileText(bytes).ends_with("61\n62\n63\n"); }, 10s))
        << fileText(bytes) << log();
    EXPECT_LT(Clock::now() - held, 3s) << log();
    EXPECT_TRUE(driver_->waitForErrorLine("input helper is ended", 10s)) << log();
    EXPECT_GT(nextInputAgent(inputAgent_), 0) << "started again" << log();
}

// Whether the paste's keys are down, on XTest's keyboard where the agent
// posts them, and for the programs.
class KilledAgentTest : public KeyboardGuardEndToEndTest, public ::testing::WithParamInterface<int> {
protected:
    bool xtestHolds(std::uint32_t keysym) const
    {
        return platform::X11InputDevices::keysDown(connection_->get(), devices_.xtestKeyboard)[users_->keycode(keysym)];
    }
    // The keys down for the programs (the master keyboard), by keycode.
    std::vector<xcb_keycode_t> keysDown() const
    {
        xcb_connection_t* c = connection_->get();
        const auto keymap = platform::x11Reply(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
        std::vector<xcb_keycode_t> down;
        for (int keycode = 8; keymap && keycode < 256; ++keycode) {
            if ((keymap->keys[keycode / 8] & (1u << (keycode % 8))) != 0)
                down.push_back(static_cast<xcb_keycode_t>(keycode));
        }
        return down;
    }

    std::shared_ptr<platform::X11Connection> connection_;
    std::unique_ptr<X11SessionInput> users_;
    platform::X11InputDevices devices_;
};

// The agent pastes while the user holds Shift on the keyboard, in a window
// that pastes on Control+V: Shift goes up for the paste and the agent
// presses it again on XTest's keyboard when it is done. The agent ends
// right after (killed, or stopped in order): no key stays down that the
// user does not hold, and the Shift the agent pressed again goes up once
// the user lets go of theirs.
TEST_P(KilledAgentTest, NoKeyStaysDownThatTheUserDoesNotHold)
{
    session_->startWindowClient({"--class", "Editor", "--window-title", "Editor", "--size", "360x240"}, "Editor");
    ASSERT_TRUE(session_->waitForActiveClass("Editor")) << session_->logs();
    connection_ = platform::X11Connection::open(session_->display());
    devices_ = platform::X11InputDevices::query(connection_->get());
    users_ = std::make_unique<X11SessionInput>(*connection_);
    users_->useKeyboard(X11SessionInput::Keyboard::server);
    const xcb_keycode_t shift = users_->keycode(XKB_KEY_Shift_L);
    // Down before the agent starts, which reads what is down then: the
    // agent knows it is held whenever the paste comes.
    users_->press(XKB_KEY_Shift_L);
    users_->sync();
    ASSERT_NO_FATAL_FAILURE(start());

    driver_->writeLine("paste");
    ASSERT_TRUE(driver_->waitForLine("pasted", 10s)) << log();
    ASSERT_TRUE(eventually([&] { return xtestHolds(XKB_KEY_Shift_L); })) << "pressed again for the user" << log();
    ASSERT_EQ(::kill(inputAgent_, GetParam()), 0);
    const auto ended = Clock::now();

    EXPECT_TRUE(eventually([&] { return keysDown() == std::vector{shift}; }, 3s)) << "only the user's Shift" << log();
    EXPECT_FALSE(xtestHolds(XKB_KEY_v) || xtestHolds(XKB_KEY_Control_L));
    EXPECT_LT(Clock::now() - ended, 3s);
    EXPECT_TRUE(xtestHolds(XKB_KEY_Shift_L)) << "the user still holds it";

    users_->release(XKB_KEY_Shift_L);
    const auto released = Clock::now();
    EXPECT_TRUE(eventually([&] { return !xtestHolds(XKB_KEY_Shift_L) && keysDown().empty(); }, 3s))
        << log();
    EXPECT_LT(Clock::now() - released, 3s);
    EXPECT_TRUE(driver_->waitForErrorLine("The input helper left the display", 10s)) << log();
}

INSTANTIATE_TEST_SUITE_P(Endings, KilledAgentTest, ::testing::Values(SIGKILL, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return param.param == SIGKILL ? std::string("Killed") : std::string("Terminated");
                         });

} // namespace
} // namespace tervalin::app
