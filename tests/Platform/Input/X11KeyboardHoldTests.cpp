// SPDX-License-Identifier: GPL-3.0-or-later
#include "HoldMarkWatch.h"
#include "KeyLog.h"
#include "X11Session.h"

#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/x11/X11InputAgentMarks.h"
#include "Platform/Input/x11/X11InputSystem.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Reply.h"
#include "tests/Platform/Input/LoopThread.h"
#include "tests/Platform/Input/Standing.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;
using tervalin::testing::describe;
using tervalin::testing::eventually;
using tervalin::testing::keyLogHasLine;
using tervalin::testing::readKeyLog;
using tervalin::testing::X11Session;

constexpr std::uint16_t droppedKey = 7;

// The hold that follows a dropped chord (Control+X), as other clients see
// it on the display, while the thread that took the keyboard stands still
// until the test lets it go on.
class X11KeyboardHoldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
        log_ = session_->directory() / "keys.log";
        session_->startKeyRecorder("Recorder", "Recorder", log_);
        ASSERT_TRUE(session_->waitForActiveClass("Recorder")) << session_->logs();
        ASSERT_TRUE(eventually([&] { return keyLogHasLine(log_, "focus-in"); }));
        other_ = X11Connection::open(session_->display());
        marks_.emplace(session_->display());
    }

    // The thread that takes the keyboard for a hold stands, at `mode`,
    // until `standing` lets it go on.
    std::unique_ptr<X11InputSystem> startInput(Duration tapTimeout, X11InputOptions::HoldStall::Mode mode,
                                               testing::Standing& standing)
    {
        auto input = std::make_unique<X11InputSystem>(
            session_->display(), std::make_shared<SimProcessTrust>(true, true), tapTimeout,
            X11InputOptions{true, std::nullopt, {X11Session::startLimit, mode, [&standing] { standing.stand(); }}});
        tap_ = input->createSessionEventTap(
            inputEventMaskBit(InputEventType::keyDown) | inputEventMaskBit(InputEventType::keyUp),
            [](InputEventType, InputEvent& event) -> InputEvent* {
                if (event.integerValueField(InputEventField::keyboardEventKeycode) != droppedKey)
                    return &event;
                return nullptr;
            });
        EXPECT_TRUE(tap_ && tap_->addToRunLoop(loop_.loop()));
        KeyChordSet chords;
        chords.add(droppedKey, InputEventFlags::control);
        tap_->setInterceptedKeys(chords);
        return input;
    }

    // Whether another client could take the keyboard now (and lets go of it
    // again at once).
    bool keyboardFree() const
    {
        xcb_connection_t* c = other_->get();
        const auto grab = x11Reply(xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 0, other_->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr));
        const bool free = grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
        if (free) {
            xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
            other_->sync();
        }
        return free;
    }
    // The client had the key go up.
    bool letGoOf(std::uint32_t keysym) const
    {
        const auto records = readKeyLog(log_);
        return std::any_of(records.begin(), records.end(),
                           [&](const tervalin::testing::KeyRecord& record) {
                               return !record.press && record.keysym == keysym;
                           });
    }

    std::optional<X11Session> session_;
    std::filesystem::path log_;
    std::shared_ptr<X11Connection> other_;
    std::optional<tervalin::testing::HoldMarkWatch> marks_;
    testing::LoopThread loop_;
    std::shared_ptr<EventTap> tap_;
};

// The stream goes before the fixture, and waits for its thread: the thread
// is let go on before, also after a check that failed.
struct EndOfStanding {
    testing::Standing& standing;
    ~EndOfStanding() { standing.end(); }
};

// The thread stands still once it has let go of the stream: the mark
// stands exactly while the hold takes the keyboard, and the display knows
// which client holds it. The thread ends the hold itself once the test has
// looked; the watchdog's let-go takes the keyboard and the mark away in the
// same order (X11StuckHoldTest).
TEST_F(X11KeyboardHoldTest, TheMarkStandsExactlyWhileTheHoldTakesTheKeyboard)
{
    // The thread stands while the test looks for the mark and at the
    // keyboard, 30 s each; the watchdog lets go of the hold only after that.
    testing::Standing standing(2 * X11Session::startLimit);
    const auto input = startInput(3 * X11Session::startLimit, X11InputOptions::HoldStall::Mode::afterTheLock, standing);
    const EndOfStanding endOfStanding{standing};
    xcb_connection_t* c = other_->get();
    const auto owner = x11Reply(xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, other_->atoms().get(inputAgentSelection)), nullptr));
    EXPECT_TRUE(owner && owner->owner != XCB_WINDOW_NONE) << "the stream owns the display's selection";

    session_->input().chord({XKB_KEY_Control_L}, XKB_KEY_x);
    ASSERT_TRUE(eventually([&] { return marks_->marked(); }));
    // The mark goes on just before the grab: taken a moment later.
    EXPECT_TRUE(eventually([&] { return !keyboardFree(); })) << "marked, and taken";
    EXPECT_TRUE(marks_->marked()) << "taken while the hold stands";
    standing.end();
    // Taken away just after the ungrab: free once unmarked.
    ASSERT_TRUE(eventually([&] { return !marks_->marked(); }));
    EXPECT_TRUE(keyboardFree()) << "unmarked, and free";
}

// The thread stands still, with the stream's lock or without: the watchdog
// lets go of the keyboard and of the server at the tap timeout all the
// same, the keys typed then reach the client while the thread still
// stands, and the stream says it held the keyboard too long until the
// thread is back. What the hold took before (the chord's own Control going
// up) follows then. Each verdict is on what stands (the thread stands until
// the test lets it go on), not on how long a busy machine took.
class X11StuckHoldTest : public X11KeyboardHoldTest,
                         public ::testing::WithParamInterface<X11InputOptions::HoldStall::Mode> {};

TEST_P(X11StuckHoldTest, TheWatchdogLetsGoOfAHoldTheThreadThatTookItDoesNotEnd)
{
    // The thread stands while the test looks for the hold's let-go and at
    // the keys typed since, 30 s each.
    testing::Standing standing(4 * X11Session::startLimit);
    // The hold's limit is the tap's, which only the thread's own decision
    // needs: the whole chord is in the server before the stream can answer
    // it (the keyboard keeps it while it waits for the verdict), and the
    // hold takes its releases however late a busy machine sent them.
    const auto input = startInput(std::chrono::seconds(2), GetParam(), standing);
    const EndOfStanding endOfStanding{standing};
    session_->input().strokesAtOnce(
        {{XKB_KEY_Control_L, true}, {XKB_KEY_x, true}, {XKB_KEY_x, false}, {XKB_KEY_Control_L, false}});
    ASSERT_TRUE(eventually([&] { return marks_->marked(); }));
    ASSERT_TRUE(eventually([&] { return !marks_->marked(); }));
    // The watchdog says so just after it let go; it stops saying so only once
    // the thread is back.
    EXPECT_TRUE(eventually([&] { return input->holdsKeyboardTooLong(); })) << "let go of before the thread is back";

    session_->input().type("ok");
    ASSERT_TRUE(eventually([&] { return letGoOf(XKB_KEY_k); })) << describe(readKeyLog(log_));
    EXPECT_TRUE(input->holdsKeyboardTooLong()) << "the thread still stands";
    EXPECT_FALSE(letGoOf(XKB_KEY_Control_L)) << describe(readKeyLog(log_));
    standing.end();
    EXPECT_TRUE(eventually([&] { return !input->holdsKeyboardTooLong(); }));
    EXPECT_TRUE(eventually([&] { return letGoOf(XKB_KEY_Control_L); })) << describe(readKeyLog(log_));
}

// The chord's keys go up after the hold's fence has come back, while the
// grab of the stalled thread still takes the keyboard: the watchdog lets go
// of the grab, and once the thread is back what the grab took reaches the
// client all the same, behind that fence. No key stays down.
TEST_P(X11StuckHoldTest, KeysTheGrabTookAfterTheHoldsFenceReachTheClientOnceTheThreadIsBack)
{
    // The thread stands while the test looks for the mark and its end, 30 s
    // each.
    testing::Standing standing(2 * X11Session::startLimit);
    // The keys go up long before the watchdog's limit, however busy the
    // machine.
    const auto input = startInput(std::chrono::seconds(5), GetParam(), standing);
    const EndOfStanding endOfStanding{standing};
    session_->input().press(XKB_KEY_Control_L);
    session_->input().press(XKB_KEY_x);
    session_->input().sync();
    ASSERT_TRUE(eventually([&] { return marks_->marked(); }));
    session_->input().release(XKB_KEY_x);
    session_->input().release(XKB_KEY_Control_L);
    session_->input().sync();
    ASSERT_TRUE(eventually([&] { return !marks_->marked(); }));
    standing.end();
    EXPECT_TRUE(eventually([&] { return letGoOf(XKB_KEY_Control_L); })) << describe(readKeyLog(log_));
    EXPECT_FALSE(letGoOf(XKB_KEY_x)) << "the dropped chord's key never went down for the client";
}

INSTANTIATE_TEST_SUITE_P(Stalls, X11StuckHoldTest,
                         ::testing::Values(X11InputOptions::HoldStall::Mode::afterTheLock,
                                           X11InputOptions::HoldStall::Mode::holdingTheLock),
                         [](const ::testing::TestParamInfo<X11InputOptions::HoldStall::Mode>& param) {
                             return param.param == X11InputOptions::HoldStall::Mode::afterTheLock
                                        ? std::string("AfterTheLock")
                                        : std::string("HoldingTheLock");
                         });

} // namespace
} // namespace platform
