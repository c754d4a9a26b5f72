// SPDX-License-Identifier: GPL-3.0-or-later
#include "AgentSession.h"
#include "KeyStrokes.h"

#include "KeyLog.h"
#include "X11Session.h"

#include "Platform/HID/x11/X11DeviceProperties.h"
#include "Platform/WindowManagerKeys/x11/X11OpenboxReads.h"
#include "Platform/X11/X11Reply.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Input/KeyCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <xcb/xinput.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace tervalin::input_agent {
namespace {

using namespace vantrel::core;
using tervalin::testing::describe;
using tervalin::testing::eventually;
using tervalin::testing::keysLeftDown;
using tervalin::testing::leftUntil;
using tervalin::testing::readKeyLog;
using tervalin::testing::X11Session;
using tervalin::testing::lastKey;
using tervalin::testing::Strokes;
using tervalin::testing::strokes;
using tervalin::testing::typeLastKey;
using tervalin::testing::operator+;

bool recorded(const std::filesystem::path& log, std::size_t count,
              std::chrono::milliseconds limit = X11Session::startLimit, tervalin::testing::WaitSite site = {})
{
    return eventually([&] { return readKeyLog(log).size() >= count; }, limit, site);
}

// Control+C as Full swap delivers it to an application with the
// Windows-conventions profile, while the user still holds Control.
const Strokes remappedCopy{{true, XKB_KEY_Control_L}, {false, XKB_KEY_Control_L}, {true, XKB_KEY_Super_L},
                           {true, XKB_KEY_c},         {false, XKB_KEY_c},         {false, XKB_KEY_Super_L},
                           {true, XKB_KEY_Control_L}};
const Strokes plainCopy{{true, XKB_KEY_Control_L}, {true, XKB_KEY_c}, {false, XKB_KEY_c}, {false, XKB_KEY_Control_L}};

class InputAgentEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
        // Full swap: the rule that rewrites on Linux, where the smart remap
        // leaves Control as typed.
        auto config = VantrelConfig::recommendedWindowsMode();
        config.keyboard.mode = KeyboardMode::swap;
        config.keyboard.appProfiles[testing::AgentSession::applicationOf("Alpha")].policy = AppKeyboardPolicy::windows;
        config.keyboard.appProfiles[testing::AgentSession::applicationOf("Beta")].policy = AppKeyboardPolicy::native;
        session_->writeConfig(config);
    }

    // Holds Control, presses C and lets go of C once the chord has reached
    // the client (a user's key stays down far longer than a rewrite takes),
    // then of Control, and waits until the client has had `expected` strokes
    // of it in all: every key the agent was given is in then, and it may be
    // ended. Both waits count from the press, within one limit.
    void controlC(const std::filesystem::path& log, std::size_t expectedBeforeRelease, std::size_t expected)
    {
        auto& input = session_->x11().input();
        const auto before = readKeyLog(log).size();
        const auto typed = std::chrono::steady_clock::now() + X11Session::startLimit;
        input.press(XKB_KEY_Control_L);
        input.press(XKB_KEY_c);
        ASSERT_TRUE(recorded(log, before + expectedBeforeRelease, leftUntil(typed))) << describe(readKeyLog(log));
        input.release(XKB_KEY_c);
        input.release(XKB_KEY_Control_L);
        ASSERT_TRUE(recorded(log, before + expected, leftUntil(typed))) << describe(readKeyLog(log));
    }

    // A click in the window of this recorder, as a user brings it forward;
    // active by `deadline`.
    void activate(const std::string& recorder, std::chrono::steady_clock::time_point deadline)
    {
        auto& x11 = session_->x11();
        const auto window = x11.state().findClient(recorder);
        ASSERT_TRUE(window.has_value());
        const auto area = x11.state().geometry(*window);
        ASSERT_TRUE(area.has_value());
        x11.input().movePointer(area->x + area->width / 2, area->y + area->height / 2);
        x11.input().click();
        ASSERT_TRUE(x11.waitForActiveClass(recorder, leftUntil(deadline))) << x11.logs();
    }

    std::optional<testing::AgentSession> session_;
};

// Each part's keys are judged up to a last key typed once the agent has
// ended, which comes after every stroke the agent posted (a rewrite sent a
// second time a moment later among them); the next part starts it again.
TEST_F(InputAgentEndToEndTest, EachApplicationsProfileDecidesAndTheKillSwitchLetsControlCThrough)
{
    const auto beta = session_->startRecorder("Beta");
    const auto alpha = session_->startRecorder("Alpha");
    session_->startAgent();
    const int alphaChords = session_->heldBackChords();

    controlC(alpha, remappedCopy.size(), remappedCopy.size() + 1);
    session_->endAgent();
    ASSERT_TRUE(typeLastKey(session_->x11().input(), alpha)) << describe(readKeyLog(alpha));
    EXPECT_EQ(strokes(alpha), (remappedCopy + Strokes{{false, XKB_KEY_Control_L}} + lastKey))
        << describe(readKeyLog(alpha));

    // The native profile of Beta: its Control+C is its own.
    session_->startAgent();
    // The window's activation and the agent's chords that follow it count
    // from the click.
    const auto betaInFront = std::chrono::steady_clock::now() + X11Session::startLimit;
    activate("Beta", betaInFront);
    ASSERT_TRUE(eventually([&] { return session_->heldBackChords() < alphaChords; }, leftUntil(betaInFront)))
        << session_->agentLog();
    controlC(beta, 2, plainCopy.size());
    session_->endAgent();
    ASSERT_TRUE(typeLastKey(session_->x11().input(), beta)) << describe(readKeyLog(beta));
    EXPECT_EQ(strokes(beta), plainCopy + lastKey) << describe(readKeyLog(beta));

    // The kill switch chord engages the kill switch and reaches the client.
    session_->startAgent();
    const auto alphaInFront = std::chrono::steady_clock::now() + X11Session::startLimit;
    activate("Alpha", alphaInFront);
    ASSERT_TRUE(eventually([&] { return session_->heldBackChords() == alphaChords; }, leftUntil(alphaInFront)))
        << session_->agentLog();
    auto& input = session_->x11().input();
    // The switch, the chords let go of and the chord's releases all count
    // from the chord.
    const auto engaged = std::chrono::steady_clock::now() + X11Session::startLimit;
    input.chord({XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Super_L}, XKB_KEY_Escape);
    ASSERT_TRUE(eventually([&] { return session_->pauseState() == "true"; }, leftUntil(engaged)))
        << session_->agentLog();
    ASSERT_TRUE(eventually([&] { return session_->heldBackChords() == 0; }, leftUntil(engaged)))
        << session_->agentLog();
    // The chord's own releases reach the client after the switch engages:
    // count from after them, or they land among the keys compared below.
    ASSERT_TRUE(eventually([&] {
        const auto log = readKeyLog(alpha);
        return keysLeftDown(log).empty() && std::ranges::any_of(log, [](const auto& record) {
                   return !record.press && record.keysym == XKB_KEY_Escape;
               });
    }, leftUntil(engaged))) << describe(readKeyLog(alpha));
    const auto before = readKeyLog(alpha).size();
    controlC(alpha, 2, plainCopy.size());
    session_->endAgent();
    ASSERT_TRUE(typeLastKey(input, alpha)) << describe(readKeyLog(alpha));
    const auto all = strokes(alpha);
    EXPECT_EQ(Strokes(all.begin() + static_cast<long>(before), all.end()), plainCopy + lastKey)
        << describe(readKeyLog(alpha));
    EXPECT_TRUE(keysLeftDown(readKeyLog(alpha)).empty()) << describe(readKeyLog(alpha));
    EXPECT_EQ(session_->agentLogLines(" error "), 0) << session_->agentLog();
}

// The agent looks at which of the window manager's chords another program
// holds (Alt+Tab among them) by grabbing each on the X server for a moment,
// in batches the server serves alone. A real keyboard's key still reaches
// the server in the middle of a batch: the test build has a keyboard press
// Tab there once Alt is held. With the pointer free, the look holds the
// input still meanwhile, and the agent's own grab takes the chord after it
// as if typed just then: its switcher opens and the client never sees Tab.
// With the pointer another program's, nothing can stand still, and the key
// goes on to the client as typed. Either way the keyboard goes on after.
struct KeyAmidALook {
    const char* name;
    bool pointerTakenElsewhere;
};

class KeyAmidALookTest : public InputAgentEndToEndTest, public ::testing::WithParamInterface<KeyAmidALook> {};

TEST_P(KeyAmidALookTest, AChordTypedInTheMiddleOfALookAtWhoHoldsTheAgentsChordsIsNeitherLostNorLeftHeld)
{
    const auto alpha = session_->startRecorder("Alpha");
    session_->startAgent({{"TERVALIN_TEST_CHORD_PROBE_KEY_AMID", std::to_string(vantrel::core::KeyCode::tab)}});
    const int closed = session_->heldBackChords();
    auto& x11 = session_->x11();
    auto& input = x11.input();
    const auto pressesOf = [&](std::uint32_t keysym) {
        const auto records = readKeyLog(alpha);
        return std::count_if(records.begin(), records.end(),
                             [&](const auto& record) { return record.press && record.keysym == keysym; });
    };
    xcb_connection_t* c = x11.connection()->get();
    if (GetParam().pointerTakenElsewhere) {
        const auto grabbed = platform::x11Reply(xcb_grab_pointer_reply(
            c,
            xcb_grab_pointer(c, 0, x11.connection()->root(), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                             XCB_NONE, XCB_CURRENT_TIME),
            nullptr));
        ASSERT_TRUE(grabbed && grabbed->status == XCB_GRAB_STATUS_SUCCESS) << "the test holds the pointer";
    }

    input.press(XKB_KEY_Alt_L);
    ASSERT_TRUE(eventually([&] { return pressesOf(XKB_KEY_Alt_L) == 1; }))
        << "the keyboard reaches the client\n" << describe(readKeyLog(alpha)) << session_->agentLog();
    // openbox reads its file again: the agent looks once it has read it.
    platform::X11OpenboxReads openbox(x11.connection());
    ASSERT_TRUE(openbox.ask());
    ASSERT_TRUE(openbox.awaitRead(X11Session::startLimit)) << x11.logs();
    ASSERT_TRUE(eventually([&] { return session_->agentLogLines("amid a look") == 1; })) << session_->agentLog();
    if (!GetParam().pointerTakenElsewhere) {
        ASSERT_TRUE(eventually([&] { return session_->heldBackChords() > closed; }))
            << "the agent took the Alt+Tab typed amid the look\n" << describe(readKeyLog(alpha)) << session_->agentLog();
    }
    // The keyboard's Tab goes up, and Alt after it.
    input.release(XKB_KEY_Tab);
    input.release(XKB_KEY_Alt_L);
    input.tap(XKB_KEY_k);
    ASSERT_TRUE(eventually([&] {
        return std::ranges::any_of(readKeyLog(alpha),
                                   [](const auto& record) { return !record.press && record.keysym == XKB_KEY_k; });
    })) << "a key typed after the look reaches the client\n" << describe(readKeyLog(alpha)) << session_->agentLog();
    // Counted up to a key typed once the agent has ended: a Tab it posts
    // late is in.
    session_->endAgent();
    ASSERT_TRUE(typeLastKey(input, alpha)) << describe(readKeyLog(alpha));
    if (GetParam().pointerTakenElsewhere) {
        EXPECT_EQ(pressesOf(XKB_KEY_Tab), 1) << describe(readKeyLog(alpha));
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    } else {
        EXPECT_EQ(pressesOf(XKB_KEY_Tab), 0) << describe(readKeyLog(alpha));
    }
    EXPECT_TRUE(keysLeftDown(readKeyLog(alpha)).empty()) << describe(readKeyLog(alpha));
}

INSTANTIATE_TEST_SUITE_P(ThePointer, KeyAmidALookTest,
                         ::testing::Values(KeyAmidALook{"FreeTheAgentTakesIt", false},
                                           KeyAmidALook{"TakenElsewhereTheClientGetsIt", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputAgentEndToEndTest, KeysNoRuleNamesArriveUntouchedAndInOrder)
{
    const auto alpha = session_->startRecorder("Alpha");
    session_->startAgent();

    std::string text;
    const std::string alphabet = "The quick brown fox jumps over the lazy dog 0123456789 ;',./[]-= ";
    while (text.size() < 200)
        text += alphabet;
    text.resize(200);
    auto& input = session_->x11().input();
    input.type(text);

    Strokes expected;
    const auto shift = XKB_KEY_Shift_L;
    for (char character : text) {
        const std::uint32_t keysym = static_cast<unsigned char>(character);
        const bool upper = character >= 'A' && character <= 'Z';
        const std::uint32_t key = upper ? keysym + ('a' - 'A') : keysym == ' ' ? XKB_KEY_space : keysym;
        if (upper)
            expected.emplace_back(true, shift);
        expected.emplace_back(true, key);
        expected.emplace_back(false, key);
        if (upper)
            expected.emplace_back(false, shift);
    }
    // The text has the last key in it: all of the text is in before the
    // last key is typed.
    ASSERT_TRUE(recorded(alpha, expected.size())) << describe(readKeyLog(alpha));
    session_->endAgent();
    ASSERT_TRUE(typeLastKey(input, alpha)) << describe(readKeyLog(alpha));
    EXPECT_EQ(strokes(alpha), expected + lastKey);
}

TEST_F(InputAgentEndToEndTest, AnAgentStoppedMidChordLeavesNoKeyDownInTheClient)
{
    const auto alpha = session_->startRecorder("Alpha");
    session_->startAgent();
    auto& input = session_->x11().input();

    input.press(XKB_KEY_Control_L);
    input.press(XKB_KEY_c);
    ASSERT_TRUE(recorded(alpha, remappedCopy.size())) << describe(readKeyLog(alpha));
    input.release(XKB_KEY_c);
    const auto agentProcess = session_->agent().pid();
    session_->agent().terminate();
    input.release(XKB_KEY_Control_L);
    // The server has carried out everything the agent asked of it once it
    // let go of its connection.
    ASSERT_TRUE(eventually([&] { return !session_->x11().state().hasClientOfProcess(agentProcess); }));

    ASSERT_TRUE(typeLastKey(input, alpha)) << describe(readKeyLog(alpha));
    EXPECT_TRUE(keysLeftDown(readKeyLog(alpha)).empty()) << describe(readKeyLog(alpha));
}

TEST_F(InputAgentEndToEndTest, ACrashedAgentLeavesNoGrabBehind)
{
    const auto alpha = session_->startRecorder("Alpha");
    session_->startAgent();
    auto& input = session_->x11().input();

    // Killed while the user holds Control: the chord that follows is the
    // client's own, at once.
    input.press(XKB_KEY_Control_L);
    const auto agentProcess = session_->agent().pid();
    session_->agent().kill();
    // The server lets go of the grabs once it has seen the connection end;
    // keys typed before that still went to the dead agent.
    ASSERT_TRUE(tervalin::testing::eventually(
        [&] { return !session_->x11().state().hasClientOfProcess(agentProcess); }));
    input.tap(XKB_KEY_c);
    input.release(XKB_KEY_Control_L);
    ASSERT_TRUE(typeLastKey(input, alpha)) << describe(readKeyLog(alpha));
    EXPECT_EQ(strokes(alpha), plainCopy + lastKey) << describe(readKeyLog(alpha));
    EXPECT_TRUE(keysLeftDown(readKeyLog(alpha)).empty());
}

// The keys that step or cancel a switcher (Alt with the arrows or Escape)
// are held back only while one is open: otherwise they reach the client as
// typed, and every other key press costs the X server less.
TEST_F(InputAgentEndToEndTest, TheSwitcherKeysAreHeldBackOnlyWhileASwitcherIsOpen)
{
    const auto alpha = session_->startRecorder("Alpha");
    session_->startAgent();
    auto& input = session_->x11().input();
    const int closed = session_->heldBackChords();
    auto pressesOf = [&](std::uint32_t keysym) {
        const auto records = readKeyLog(alpha);
        return std::count_if(records.begin(), records.end(),
                             [&](const auto& record) { return record.press && record.keysym == keysym; });
    };

    // Closed: the X server gives Alt+Right and Alt+Escape to the client.
    input.press(XKB_KEY_Alt_L);
    input.tap(XKB_KEY_Right);
    input.tap(XKB_KEY_Escape);
    input.release(XKB_KEY_Alt_L);
    ASSERT_TRUE(eventually([&] { return pressesOf(XKB_KEY_Right) == 1 && pressesOf(XKB_KEY_Escape) == 1; }))
        << describe(readKeyLog(alpha));

    // Open: held back from the Alt+Tab on, and swallowed.
    input.press(XKB_KEY_Alt_L);
    input.tap(XKB_KEY_Tab);
    ASSERT_TRUE(eventually([&] { return session_->heldBackChords() > closed; })) << session_->agentLog();
    input.tap(XKB_KEY_Right);
    input.tap(XKB_KEY_Left);
    input.release(XKB_KEY_Alt_L);
    ASSERT_TRUE(eventually([&] { return session_->heldBackChords() == closed; })) << session_->agentLog();
    input.tap(XKB_KEY_k);
    ASSERT_TRUE(eventually([&] { return pressesOf(XKB_KEY_k) == 1; })) << describe(readKeyLog(alpha));
    EXPECT_EQ(pressesOf(XKB_KEY_Right), 1) << describe(readKeyLog(alpha));
    EXPECT_EQ(pressesOf(XKB_KEY_Left), 0) << describe(readKeyLog(alpha));
    EXPECT_EQ(pressesOf(XKB_KEY_Tab), 0) << describe(readKeyLog(alpha));

    // Closed again: they reach the client once more, and nothing else does
    // after the k.
    input.press(XKB_KEY_Alt_L);
    input.tap(XKB_KEY_Right);
    input.release(XKB_KEY_Alt_L);
    const Strokes altRight{{true, XKB_KEY_Alt_L}, {true, XKB_KEY_Right}, {false, XKB_KEY_Right}, {false, XKB_KEY_Alt_L}};
    const auto afterK = [&] {
        const auto all = strokes(alpha);
        const auto kUp = std::ranges::find(all, Strokes::value_type{false, XKB_KEY_k});
        return kUp == all.end() ? Strokes{} : Strokes(kUp + 1, all.end());
    };
    ASSERT_TRUE(eventually([&] { return afterK().size() >= altRight.size(); })) << describe(readKeyLog(alpha));
    session_->endAgent();
    ASSERT_TRUE(typeLastKey(input, alpha)) << describe(readKeyLog(alpha));
    EXPECT_EQ(afterK(), altRight + lastKey) << describe(readKeyLog(alpha));
    EXPECT_TRUE(keysLeftDown(readKeyLog(alpha)).empty()) << describe(readKeyLog(alpha));
}

// An application must get Page Up and Page Down as themselves, never plain
// arrows.
TEST_F(InputAgentEndToEndTest, PageUpAndPageDownReachTheApplicationAsThemselves)
{
    const auto alpha = session_->startRecorder("Alpha");
    session_->startAgent();
    auto& input = session_->x11().input();
    input.tap(XKB_KEY_Page_Up);
    input.tap(XKB_KEY_Page_Down);
    input.chord({XKB_KEY_Shift_L}, XKB_KEY_Page_Down);
    const Strokes expected{{true, XKB_KEY_Page_Up},   {false, XKB_KEY_Page_Up},   {true, XKB_KEY_Page_Down},
                           {false, XKB_KEY_Page_Down}, {true, XKB_KEY_Shift_L},    {true, XKB_KEY_Page_Down},
                           {false, XKB_KEY_Page_Down}, {false, XKB_KEY_Shift_L}};
    ASSERT_TRUE(recorded(alpha, expected.size())) << describe(readKeyLog(alpha));
    session_->endAgent();
    ASSERT_TRUE(typeLastKey(input, alpha)) << describe(readKeyLog(alpha));
    EXPECT_EQ(strokes(alpha), expected + lastKey) << describe(readKeyLog(alpha));
}

// The X input device of that name; 0 when there is none.
xcb_input_device_id_t inputDevice(platform::X11Connection& connection, const std::string& name)
{
    xcb_connection_t* c = connection.get();
    auto reply = platform::x11Reply(
        xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr));
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply.get()); reply && it.rem > 0;
         xcb_input_xi_device_info_next(&it)) {
        const std::string deviceName(xcb_input_xi_device_info_name(it.data),
                                     static_cast<std::size_t>(xcb_input_xi_device_info_name_length(it.data)));
        if (deviceName == name)
            return it.data->deviceid;
    }
    return 0;
}

// Xvfb's mouse given libinput's natural scrolling, switched on as the user
// left it: Windows mode turns it off, the kill switch puts it back on.
TEST_F(InputAgentEndToEndTest, WindowsModeScrollsTheMouseTheWindowsWayUntilTheKillSwitchGivesItsOwnBack)
{
    auto& x11 = session_->x11();
    const xcb_input_device_id_t mouse = inputDevice(*x11.connection(), "Xvfb mouse");
    ASSERT_NE(mouse, 0);
    const platform::X11DeviceProperties properties(*x11.connection());
    const std::string naturalScrolling = "libinput Natural Scrolling Enabled";
    ASSERT_TRUE(properties.write(mouse, naturalScrolling, {"INTEGER", 8, {1}}));
    const auto natural = [&]() -> std::optional<std::uint32_t> {
        const auto property = properties.read(mouse, naturalScrolling);
        if (!property || property->items.size() != 1)
            return std::nullopt;
        return property->items[0];
    };

    session_->startAgent();
    ASSERT_TRUE(eventually([&] { return natural() == 0u; })) << session_->agentLog();

    session_->x11().input().chord({XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Super_L}, XKB_KEY_Escape);
    ASSERT_TRUE(eventually([&] { return session_->pauseState() == "true"; })) << session_->agentLog();
    ASSERT_TRUE(eventually([&] { return natural() == 1u; })) << session_->agentLog();
    session_->endAgent();
    EXPECT_EQ(session_->agentLogLines(" error "), 0) << session_->agentLog();
}

// A login agent whose X session ended has nothing left to serve: it says so
// and ends with a failure, so whoever supervises it may start it again.
TEST_F(InputAgentEndToEndTest, TheAgentEndsWithAFailureOnceItsDisplayIsGone)
{
    session_->startAgent();
    const std::string display = session_->x11().display();
    session_->x11().endServer();
    ASSERT_TRUE(tervalin::testing::eventually([&] { return !session_->agent().isRunning(); }))
        << "still running:\n" << session_->agentLog();
    const auto status = session_->agent().status();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << session_->agentLog();
    EXPECT_NE(WEXITSTATUS(*status), 0);
    EXPECT_NE(session_->agentLog().find("InputAgent lost the X display " + display), std::string::npos)
        << session_->agentLog();
}

} // namespace
} // namespace tervalin::input_agent
