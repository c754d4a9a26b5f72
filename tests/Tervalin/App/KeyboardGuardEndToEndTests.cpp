// SPDX-License-Identifier: GPL-3.0-or-later
#include "HoldMarkWatch.h"
#include "Support/AppInstallation.h"
#include "X11Session.h"
#include "X11SessionInput.h"
#include "tests/Support/StoppedProcess.h"
#include "tests/Support/TestMain/WaitRegistry.h"

#include "Platform/Input/x11/X11InputDevices.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Extensions.h"
#include "Platform/X11/X11ReplyBy.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <xcb/xinput.h>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using tervalin::testing::eventually;
using tervalin::testing::everyThreadStopped;
using tervalin::testing::HoldMarkWatch;
using tervalin::testing::leftUntil;
using tervalin::testing::WaitInProgress;
using tervalin::testing::WaitSite;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionInput;
using tervalin::testing::X11SessionState;

std::string fileText(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// When a log line was written, by the time it starts with (UTC, to the
// millisecond); none for a line that starts with no time.
std::optional<std::chrono::system_clock::time_point> lineTime(const std::string& line)
{
    std::tm parts{};
    int milliseconds = 0;
    if (std::sscanf(line.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &milliseconds)
        != 7)
        return std::nullopt;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return std::chrono::system_clock::from_time_t(::timegm(&parts)) + std::chrono::milliseconds(milliseconds);
}

// The milliseconds a line gives right after `lead` ("held for 1002 ms").
std::optional<std::chrono::milliseconds> millisecondsAfter(const std::string& line, std::string_view lead)
{
    const auto at = line.find(lead);
    if (at == std::string::npos)
        return std::nullopt;
    long count = 0;
    if (std::sscanf(line.c_str() + at + lead.size(), "%ld ms", &count) != 1)
        return std::nullopt;
    return std::chrono::milliseconds(count);
}

// The X server's times of the key releases it handles, by the keyboard
// that let go, as the raw events it sends any client that asks tell them:
// the times of what the user and the programs did, whenever a test reads of
// them.
class KeyReleaseTimes {
public:
    explicit KeyReleaseTimes(const std::string& display) : connection_(platform::X11Connection::open(display))
    {
        xcb_connection_t* c = connection_->get();
        xinputOpcode_ = platform::announceXInput2(c).value_or(platform::X11InputExtension{}).majorOpcode;
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
        xcb_input_xi_select_events(c, connection_->root(), 1, &mask.head);
        connection_->sync();
    }

    // When `device` last let go of `keycode`, by the server's clock in
    // milliseconds, of what the server handled before this was asked.
    std::optional<xcb_timestamp_t> lastRelease(xcb_input_device_id_t device, xcb_keycode_t keycode)
    {
        connection_->sync();
        while (const auto event = platform::x11Reply(xcb_poll_for_event(connection_->get()))) {
            const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(*event);
            if ((event->response_type & 0x7F) != XCB_GE_GENERIC || generic.extension != xinputOpcode_
                || generic.event_type != XCB_INPUT_RAW_KEY_RELEASE)
                continue;
            const auto& raw = reinterpret_cast<const xcb_input_raw_key_release_event_t&>(*event);
            // The keyboard's own copy; the master's comes once it has passed.
            if (raw.deviceid == raw.sourceid)
                releases_[{raw.sourceid, raw.detail}] = raw.time;
        }
        const auto found = releases_.find({device, keycode});
        return found != releases_.end() ? std::optional<xcb_timestamp_t>(found->second) : std::nullopt;
    }

private:
    std::shared_ptr<platform::X11Connection> connection_;
    std::uint8_t xinputOpcode_ = 0;
    std::map<std::pair<std::uint16_t, std::uint32_t>, xcb_timestamp_t> releases_;
};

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
        ASSERT_TRUE(driver_->waitForLine("ready")) << log();
        driver_->writeLine("start");
        inputAgent_ = nextInputAgent(0);
        ASSERT_GT(inputAgent_, 0) << log();
        ASSERT_TRUE(eventually([&] { return installation_->heldBackChords() > 0; })) << log();
        // And once openbox has read its file after giving those chords up:
        // it lets go of the keyboard and drops a key pressed while it reads.
        ASSERT_TRUE(eventually([&] { return testing::openboxTookEveryChange(*driver_); })) << log();
    }

    // The input agent that answers next other than `other`; 0 when none
    // did in time. `site`: where the caller waits.
    pid_t nextInputAgent(pid_t other, std::chrono::milliseconds limit = 30s, WaitSite site = {})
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
            limit, site);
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
    // server is held; and asked at a time no grab is given at, so that the
    // look takes the keyboard from no one.
    bool keyboardAnswersBy(Clock::time_point deadline, WaitSite site = {})
    {
        WaitInProgress wait("keyboardAnswersBy",
                            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()), site);
        xcb_connection_t* c = probe_->get();
        while (Clock::now() < deadline && !wait.givenUp()) {
            const auto grab = platform::x11ReplyBy<xcb_grab_keyboard_reply_t>(
                c,
                xcb_grab_keyboard(c, 0, probe_->root(), X11SessionState::probeTime, XCB_GRAB_MODE_ASYNC,
                                  XCB_GRAB_MODE_ASYNC)
                    .sequence,
                deadline);
            if (!grab)
                return false;
            if (*grab && (*grab)->status == XCB_GRAB_STATUS_SUCCESS)
                xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
            if (*grab && (*grab)->status != XCB_GRAB_STATUS_ALREADY_GRABBED) {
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

    // How long the keyboard was lost, by the driver's own log: from when
    // the guard saw it taken (the time of its line that ends the agent, less
    // how long that line says the keyboard had been held) to its line that
    // it let go of the keys the agent left down, which it writes once the
    // agent has left the display, and every hold of the agent with it. None
    // while either line is missing. The test's own work (typing, looking at
    // the keyboard, reading files) is in neither.
    std::optional<std::chrono::milliseconds> keyboardLost() const
    {
        const auto lines = driver_->errorLines();
        const auto ended = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("input helper is ended") != std::string::npos;
        });
        if (ended == lines.end())
            return std::nullopt;
        const auto letGo = std::find_if(ended, lines.end(), [](const std::string& line) {
            return line.find("The input helper left the display; let go of") != std::string::npos;
        });
        const auto held = millisecondsAfter(*ended, "the keyboard held for ");
        if (letGo == lines.end() || !held || !lineTime(*ended) || !lineTime(*letGo))
            return std::nullopt;
        return std::chrono::duration_cast<std::chrono::milliseconds>(*lineTime(*letGo) - *lineTime(*ended)) + *held;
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
// keyboard's keys still taken, the server free), and then whether it ends
// by itself just as the guard ends it, between the guard's look for its
// connections and their kill (the application's test hook kills it there);
// the guard's line that says how it was ended, and its line that says what
// the ending ended.
struct StoppedCase {
    const char* name;
    const char* stall;
    bool endsByItself;
    const char* endedBy;
    const char* ended;
};

class StoppedAgentTest : public KeyboardGuardEndToEndTest, public ::testing::WithParamInterface<StoppedCase> {};

// The agent is stopped in the middle of a hold (its input thread stands
// still right after the hold took the keyboard, holding everything of the
// agent's input, then SIGSTOP stops the rest), with a key down on XTest's
// keyboard that nobody else lets go of. The guard ends it (or finds that it
// ended by itself as it was being ended, and says so): the keyboard answers
// another client, and no key is down, within three seconds of the guard
// seeing the hold, by the guard's own log. Only then are keys typed, which
// reach the terminal (typed into a server still held, they would wait in its
// queue and arrive late, however late the guard acted), and a new agent
// answers.
TEST_P(StoppedAgentTest, TheKeyboardAnswersAndNoKeyIsDownWithinThreeSecondsOfTheStop)
{
    const StoppedCase& stopped = GetParam();
    const fs::path bytes = session_->directory() / "xterm-bytes.log";
    session_->startXtermRecordingBytes(bytes);
    ASSERT_TRUE(session_->waitForActiveClass("XTerm")) << session_->logs();
    ASSERT_TRUE(eventually([&] { return fileText(bytes) == "ready\n"; })) << session_->logs();
    std::map<std::string, std::string> hooks{{"TERVALIN_TEST_HOLD_STALL", std::string("60000 ") + stopped.stall}};
    if (stopped.endsByItself)
        hooks["TERVALIN_TEST_AGENT_ENDS_BEFORE_ITS_KILL"] = "1";
    ASSERT_NO_FATAL_FAILURE(start(hooks));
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
    ASSERT_TRUE(eventually([&] { return marks.marked(); })) << log();
    ASSERT_EQ(::kill(inputAgent_, SIGSTOP), 0);
    ASSERT_TRUE(eventually([&] { return everyThreadStopped(inputAgent_); }));

    EXPECT_TRUE(keyboardAnswersBy(Clock::now() + X11Session::startLimit)) << log();
    session_->input().type("abc");
    EXPECT_TRUE(eventually([&] { return fileText(bytes).ends_with("61\n62\n63\n"); })) << fileText(bytes) << log();
    // The guard's lines of the one ending come with it: they share a limit.
    const auto ending = Clock::now() + X11Session::startLimit;
    EXPECT_TRUE(driver_->waitForErrorLine("input helper is ended", leftUntil(ending))) << log();
    if (*stopped.endedBy != '\0') {
        EXPECT_TRUE(driver_->waitForErrorLine(stopped.endedBy, leftUntil(ending))) << log();
    }
    // Said once the ending is over: no process is said to be ended that the
    // ending did not end.
    ASSERT_TRUE(driver_->waitForErrorLine("input helper process", leftUntil(ending))) << log();
    const auto lines = driver_->errorLines();
    const auto ended = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("input helper process") != std::string::npos;
    });
    ASSERT_NE(ended, lines.end());
    EXPECT_NE(ended->find(stopped.ended), std::string::npos) << *ended;
    ASSERT_TRUE(driver_->waitForErrorLine("The input helper left the display", leftUntil(ending))) << log();
    const auto lost = keyboardLost();
    ASSERT_TRUE(lost) << log();
    EXPECT_LT(*lost, 3s) << log();
    // The new agent answers, and the mark is gone, once the ending is over.
    const auto revived = Clock::now() + X11Session::startLimit;
    EXPECT_GT(nextInputAgent(inputAgent_, leftUntil(revived)), 0) << "started again" << log();
    EXPECT_TRUE(eventually([&] { return !marks.marked(); }, leftUntil(revived))) << "no mark stands";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, StoppedAgentTest,
    ::testing::Values(StoppedCase{"WithTheServerHeld", "whole", false, "its process is ended",
                                  "Ended 1 input helper process(es)"},
                      StoppedCase{"WithTheKeyboardsKeysTaken", "keys", false, "", "Ended 1 input helper process(es)"},
                      StoppedCase{"EndingByItselfAsTheGuardEndsIt", "keys", true, "",
                                  "Found no input helper process of this display to end"}),
    [](const ::testing::TestParamInfo<StoppedCase>& param) { return std::string(param.param.name); });

// The application ended, and the agent it started runs on and is stopped:
// a chord it holds back freezes the keyboard for every program, and every
// key typed from then on waits. The user starts the application again (with
// the mouse, the keyboard being of no use) and types: the application sees
// the keys held back although none of the keyboard's keys came through the
// master since it started, and the keyboard answers again, no key is down,
// the keys reach the terminal, and a new agent answers; within three
// seconds of the guard seeing the first of them held back, by its own log.
TEST_F(KeyboardGuardEndToEndTest, AnAgentThatFrozeTheKeyboardBeforeTheApplicationStartedIsEnded)
{
    const fs::path bytes = session_->directory() / "xterm-bytes.log";
    session_->startXtermRecordingBytes(bytes);
    ASSERT_TRUE(session_->waitForActiveClass("XTerm")) << session_->logs();
    ASSERT_TRUE(eventually([&] { return fileText(bytes) == "ready\n"; })) << session_->logs();
    ASSERT_NO_FATAL_FAILURE(start());
    // Registered, so that the next start ends no agent itself.
    ASSERT_TRUE(eventually([&] { return installation_->agentsRegistered(); })) << log();
    probe_ = platform::X11Connection::open(session_->display());
    // Stopped first, so that it does nothing more at the application's end:
    // it holds back the chords it held while the application ran.
    ASSERT_EQ(::kill(inputAgent_, SIGSTOP), 0);
    ASSERT_TRUE(eventually([&] { return everyThreadStopped(inputAgent_); }));
    driver_->kill();
    typeAHeldBackChord();
    session_->input().sync();
    xcb_connection_t* c = probe_->get();
    const auto grab = platform::x11Reply(xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, probe_->root(), X11SessionState::probeTime, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    ASSERT_TRUE(grab && grab->status == XCB_GRAB_STATUS_ALREADY_GRABBED)
        << "the stopped agent's grab holds the keyboard" << log();

    auto environment = session_->environment();
    environment["TERVALIN_DESKTOP"] = "x11";
    driver_ = &installation_->startApplication(environment);
    ASSERT_TRUE(driver_->waitForLine("ready")) << log();
    driver_->writeLine("start");
    session_->input().type("abc");

    EXPECT_TRUE(keyboardAnswersBy(Clock::now() + X11Session::startLimit)) << log();
    EXPECT_TRUE(eventually([&] { return fileText(bytes).ends_with("61\n62\n63\n"); })) << fileText(bytes) << log();
    // The guard's lines of the one ending come with it: they share a limit.
    const auto ending = Clock::now() + X11Session::startLimit;
    EXPECT_TRUE(driver_->waitForErrorLine("input helper is ended", leftUntil(ending))) << log();
    ASSERT_TRUE(driver_->waitForErrorLine("The input helper left the display", leftUntil(ending))) << log();
    const auto lost = keyboardLost();
    ASSERT_TRUE(lost) << log();
    EXPECT_LT(*lost, 3s) << log();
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
    ASSERT_TRUE(driver_->waitForErrorLine("Another program holds the keyboard")) << log();

    ASSERT_EQ(::kill(inputAgent_, SIGSTOP), 0);
    ASSERT_TRUE(eventually([&] { return everyThreadStopped(inputAgent_); }));
    typeAHeldBackChord();
    session_->input().type("bc");
    session_->input().sync();
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    other->sync();

    EXPECT_TRUE(driver_->waitForErrorLine("input helper is ended, as it does not answer")) << log();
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
// its watchdog lets go of the keyboard and the server at its limit (the
// mark stood less than three seconds by the X server's times, and the guard
// never ended the agent for a hold it does not let go of), keys typed then
// reach the terminal, and the guard, hearing of a hold let go of only at the
// limit, asks the agent, which says its keyboard thread is stuck: it is
// ended and started again. The agent's watchdog also says so unasked as it
// lets go, and on a busy machine that word may come before the answer: the
// agent is then ended for it, as rightly.
TEST_F(KeyboardGuardEndToEndTest, AnAgentWedgedWhileItHoldsTheKeysLetsGoAndIsEndedAndStartedAgain)
{
    const fs::path bytes = session_->directory() / "xterm-bytes.log";
    session_->startXtermRecordingBytes(bytes);
    ASSERT_TRUE(session_->waitForActiveClass("XTerm")) << session_->logs();
    ASSERT_TRUE(eventually([&] { return fileText(bytes) == "ready\n"; })) << session_->logs();
    ASSERT_NO_FATAL_FAILURE(start({{"TERVALIN_TEST_HOLD_STALL", "60000 lock"}}));
    HoldMarkWatch marks(session_->display());

    typeAHeldBackChord();
    ASSERT_TRUE(eventually([&] { return marks.marked(); })) << log();
    ASSERT_TRUE(eventually([&] { return !marks.marked(); })) << log();
    const auto stood = marks.lastStood();
    ASSERT_TRUE(stood);
    EXPECT_LT(*stood, 3s) << log();
    session_->input().type("abc");
    ASSERT_TRUE(eventually([&] { return fileText(bytes).ends_with("61\n62\n63\n"); })) << fileText(bytes) << log();
    // Asked after the late hold, or told by the agent as it let go: not
    // ended for a hold that stands, nor as one that does not answer.
    EXPECT_TRUE(eventually([&] {
        const auto lines = driver_->errorLines();
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("input helper is ended, as it holds the keyboard, so that") != std::string::npos ||
                line.find("input helper is ended, as it says it holds the keyboard longer than it may") !=
                std::string::npos;
        });
    })) << log();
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
    // Whether the user's own keyboard (the server's) holds the key.
    bool userHolds(std::uint32_t keysym) const
    {
        return platform::X11InputDevices::keysDown(connection_->get(),
                                                   devices_.physicalKeyboards.front())[users_->keycode(keysym)];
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
// user does not hold, once the guard says it let go of what the agent left
// down (within three seconds of seeing it leave, by its line), and the
// Shift the agent pressed again goes up as the user lets go of theirs
// (within three seconds of it, by the X server's times of both releases).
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
    ASSERT_TRUE(driver_->waitForLine("pasted")) << log();
    ASSERT_TRUE(eventually([&] { return xtestHolds(XKB_KEY_Shift_L); })) << "pressed again for the user" << log();
    // Whatever lets go of the user's Shift from here on is the ending's.
    ASSERT_TRUE(userHolds(XKB_KEY_Shift_L)) << "the user's keyboard let go of Shift before the agent ended" << log();
    ASSERT_EQ(::kill(inputAgent_, GetParam()), 0);

    // Said once the keys are up (or wait for the user's release).
    ASSERT_TRUE(driver_->waitForErrorLine("The input helper left the display; let go of")) << log();
    const auto lines = driver_->errorLines();
    const auto letGo = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("The input helper left the display; let go of") != std::string::npos;
    });
    ASSERT_NE(letGo, lines.end());
    const auto after = millisecondsAfter(*letGo, "once the user lets go of them, ");
    ASSERT_TRUE(after) << *letGo;
    EXPECT_LT(*after, 3s) << *letGo;
    EXPECT_TRUE(userHolds(XKB_KEY_Shift_L)) << "the user's keyboard let go of Shift as the agent ended" << log();
    EXPECT_EQ(keysDown(), std::vector{shift}) << "only the user's Shift" << log();
    EXPECT_FALSE(xtestHolds(XKB_KEY_v) || xtestHolds(XKB_KEY_Control_L));
    EXPECT_TRUE(xtestHolds(XKB_KEY_Shift_L)) << "the user still holds it";

    KeyReleaseTimes releases(session_->display());
    users_->release(XKB_KEY_Shift_L);
    EXPECT_TRUE(eventually([&] { return !xtestHolds(XKB_KEY_Shift_L) && keysDown().empty(); })) << log();
    const auto byTheUser = releases.lastRelease(devices_.physicalKeyboards.front(), shift);
    const auto byXTest = releases.lastRelease(devices_.xtestKeyboard, shift);
    ASSERT_TRUE(byTheUser && byXTest);
    EXPECT_LT(std::chrono::milliseconds(static_cast<std::uint32_t>(*byXTest - *byTheUser)), 3s);
}

INSTANTIATE_TEST_SUITE_P(Endings, KilledAgentTest, ::testing::Values(SIGKILL, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return param.param == SIGKILL ? std::string("Killed") : std::string("Terminated");
                         });

} // namespace
} // namespace tervalin::app
