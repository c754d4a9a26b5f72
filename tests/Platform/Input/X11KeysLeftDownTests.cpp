// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"
#include "X11SessionInput.h"

#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Input/x11/X11InputAgentMarks.h"
#include "Platform/Input/x11/X11InputDevices.h"
#include "Platform/Input/x11/X11InputSystem.h"
#include "Platform/Input/x11/X11KeyboardFreeze.h"
#include "Platform/Input/x11/X11OwedKeys.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Reply.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionInput;

// Who comes after an input agent that ended with keys down: its next
// start, or the application that saw it leave the display.
enum class Successor { nextStart, application };

// A display where an input agent ended, with the server's own keyboard as
// the user's, and the record of what the agent owed.
class X11AgentLeftKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
        other_ = X11Connection::open(session_->display());
        users_ = std::make_unique<X11SessionInput>(*other_);
        users_->useKeyboard(X11SessionInput::Keyboard::server);
        devices_ = X11InputDevices::query(other_->get());
        ASSERT_TRUE(devices_.isValid() && !devices_.physicalKeyboards.empty());
        record_ = session_->directory() / "input-keys";
    }

    bool down(xcb_input_device_id_t device, std::uint32_t keysym) const
    {
        return X11InputDevices::keysDown(other_->get(), device)[users_->keycode(keysym)];
    }
    xcb_input_device_id_t usersKeyboard() const { return devices_.physicalKeyboards.front(); }

    std::optional<X11Session> session_;
    std::shared_ptr<X11Connection> other_;
    std::unique_ptr<X11SessionInput> users_;
    X11InputDevices devices_;
    std::filesystem::path record_;
};

// An input agent ended with keys down: V, pressed for a paste and never let
// go of, on XTest's keyboard; Shift, which it pressed again there while the
// user held the real one; and Control on the user's own keyboard, which it
// pressed again after the user had let go, as its record says.
class X11KeysLeftDownTest : public X11AgentLeftKeysTest, public ::testing::WithParamInterface<Successor> {};

TEST_P(X11KeysLeftDownTest, WhatAnEndedAgentLeftDownGoesUpAndWhatTheUserHoldsGoesUpAtTheUsersRelease)
{
    auto& xtest = session_->input();
    xtest.press(XKB_KEY_v);
    users_->press(XKB_KEY_Shift_L);
    xtest.press(XKB_KEY_Shift_L);
    users_->press(XKB_KEY_Control_L);
    xtest.sync();
    users_->sync();
    X11OwedKeysRecord(record_).write(
        {{devices_.xtestKeyboard, users_->keycode(XKB_KEY_Shift_L)}, {usersKeyboard(), users_->keycode(XKB_KEY_Control_L)}});
    ASSERT_TRUE(down(devices_.xtestKeyboard, XKB_KEY_v) && down(devices_.xtestKeyboard, XKB_KEY_Shift_L));
    ASSERT_TRUE(down(usersKeyboard(), XKB_KEY_Shift_L) && down(usersKeyboard(), XKB_KEY_Control_L));

    std::unique_ptr<X11InputSystem> nextStart;
    std::unique_ptr<X11KeyboardFreeze> application;
    if (GetParam() == Successor::nextStart) {
        nextStart = std::make_unique<X11InputSystem>(session_->display(), std::make_shared<SimProcessTrust>(true, true),
                                                     X11InputSystem::defaultTapTimeout, X11InputOptions{true, record_, {}});
    } else {
        application = std::make_unique<X11KeyboardFreeze>(session_->display(), record_);
        application->releaseKeysLeftDown();
    }

    EXPECT_TRUE(eventually([&] { return !down(devices_.xtestKeyboard, XKB_KEY_v); })) << "nobody holds V";
    EXPECT_TRUE(eventually([&] { return !down(usersKeyboard(), XKB_KEY_Control_L); }))
        << "the user had let go of Control";
    EXPECT_TRUE(down(usersKeyboard(), XKB_KEY_Shift_L));
    EXPECT_TRUE(down(devices_.xtestKeyboard, XKB_KEY_Shift_L)) << "not taken from the user's hand";

    users_->release(XKB_KEY_Shift_L);
    EXPECT_TRUE(eventually([&] { return !down(devices_.xtestKeyboard, XKB_KEY_Shift_L); }))
        << "let go of once the user let go";
    xcb_query_keymap_cookie_t cookie = xcb_query_keymap(other_->get());
    const auto keymap = x11Reply(xcb_query_keymap_reply(other_->get(), cookie, nullptr));
    ASSERT_TRUE(keymap);
    EXPECT_TRUE(std::all_of(std::begin(keymap->keys), std::end(keymap->keys), [](std::uint8_t bits) { return bits == 0; }))
        << "no key is down for the programs";
    // The record is written after the release it follows has gone out.
    if (nextStart) {
        EXPECT_TRUE(eventually([&] { return X11OwedKeysRecord::read(record_).empty(); })) << "the new run owes nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Successors, X11KeysLeftDownTest,
                         ::testing::Values(Successor::nextStart, Successor::application),
                         [](const ::testing::TestParamInfo<Successor>& param) {
                             return param.param == Successor::nextStart ? std::string("TheAgentsNextStart")
                                                                        : std::string("TheApplication");
                         });

// The application lets go of what the record of an agent that left says it
// owed, and clears it: the user then presses Control and holds it, and the
// agent's next start leaves it down. (Let go of a second time, it would go
// up under the user's finger.) V, which the agent left down on XTest's
// keyboard, goes up with whatever each of them lets go of: once it is up,
// what they let go of is in.
TEST_F(X11AgentLeftKeysTest, TheRecordIsLetGoOfOnceAndAKeyTheUserPressesAfterwardsStaysDown)
{
    auto& xtest = session_->input();
    users_->press(XKB_KEY_Control_L);
    xtest.press(XKB_KEY_v);
    users_->sync();
    xtest.sync();
    X11OwedKeysRecord(record_).write({{usersKeyboard(), users_->keycode(XKB_KEY_Control_L)}});

    X11KeyboardFreeze application(session_->display(), record_);
    application.releaseKeysLeftDown();
    EXPECT_TRUE(eventually([&] { return !down(usersKeyboard(), XKB_KEY_Control_L); })) << "what the agent owed";
    EXPECT_TRUE(X11OwedKeysRecord::read(record_).empty()) << "let go of, so cleared";

    users_->press(XKB_KEY_Control_L);
    xtest.press(XKB_KEY_v);
    users_->sync();
    xtest.sync();
    X11InputSystem nextStart(session_->display(), std::make_shared<SimProcessTrust>(true, true),
                             X11InputSystem::defaultTapTimeout, X11InputOptions{true, record_, {}});
    ASSERT_TRUE(eventually([&] { return !down(devices_.xtestKeyboard, XKB_KEY_v); }));
    EXPECT_TRUE(down(usersKeyboard(), XKB_KEY_Control_L)) << "the user's own press";
    users_->release(XKB_KEY_Control_L);
}

// An agent that has started since the last one left lets go of the record
// itself: the application, hearing late of the departure, leaves the
// record and the keys it names alone (it still lets go of V).
TEST_F(X11AgentLeftKeysTest, AnAgentThatHasTheDisplayLetsGoOfTheRecordItself)
{
    auto& xtest = session_->input();
    users_->press(XKB_KEY_Control_L);
    xtest.press(XKB_KEY_v);
    users_->sync();
    xtest.sync();
    const std::vector<X11OwedKey> owed{{usersKeyboard(), users_->keycode(XKB_KEY_Control_L)}};
    X11OwedKeysRecord(record_).write(owed);
    const auto agent = X11Connection::open(session_->display());
    const xcb_window_t window = xcb_generate_id(agent->get());
    xcb_create_window(agent->get(), 0, window, agent->root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(agent->get(), window, agent->atoms().get(inputAgentSelection), XCB_CURRENT_TIME);
    agent->sync();

    X11KeyboardFreeze application(session_->display(), record_);
    application.releaseKeysLeftDown();
    ASSERT_TRUE(eventually([&] { return !down(devices_.xtestKeyboard, XKB_KEY_v); }));
    EXPECT_TRUE(down(usersKeyboard(), XKB_KEY_Control_L));
    EXPECT_EQ(X11OwedKeysRecord::read(record_), owed);
    users_->release(XKB_KEY_Control_L);
}

} // namespace
} // namespace platform
