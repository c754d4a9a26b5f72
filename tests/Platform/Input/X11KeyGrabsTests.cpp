// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/KeyChordSet.h"
#include "Platform/Input/x11/X11InputDevices.h"
#include "Platform/Input/x11/X11KeyGrabs.h"
#include "Platform/Input/x11/X11Keymap.h"
#include "Platform/Input/x11/X11ModifierFlags.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Reply.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

using tervalin::testing::X11Session;

// C, by its virtual key code.
constexpr std::uint16_t chordKey = 8;

// Control+C held back on a real X server, and another client that finds
// out which of its grabs stand: the server refuses that client the same
// grab while ours stands.
class X11KeyGrabsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
        connection_ = X11Connection::open(session_->display());
        other_ = X11Connection::open(session_->display());
        keymap_ = X11Keymap::load(connection_->get());
        master_ = X11InputDevices::query(connection_->get()).masterKeyboard;
        ASSERT_NE(master_, 0);
        grabs_ = std::make_unique<X11KeyGrabs>(connection_->get(), connection_->root(), [](const std::string&) {});
        chords_.add(chordKey, InputEventFlags::control);
        keycode_ = *keymap_->keycode(chordKey);
        numLock_ = keymap_->numLockMask();
    }

    // Whether our grab of Control+C with these locks stands. The other
    // client's own grab, when the server grants it, goes again at once.
    bool grabbed(std::uint32_t locks) const
    {
        xcb_connection_t* c = other_->get();
        const std::uint32_t modifiers = X11ModifierMask::control | locks;
        const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE;
        const auto reply = x11Reply(xcb_input_xi_passive_grab_device_reply(
            c,
            xcb_input_xi_passive_grab_device(c, XCB_CURRENT_TIME, other_->root(), XCB_CURSOR_NONE, keycode_, master_,
                                             1, 1, XCB_INPUT_GRAB_TYPE_KEYCODE, XCB_INPUT_GRAB_MODE_22_SYNC,
                                             XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_OWNER_NO_OWNER, &mask,
                                             &modifiers),
            nullptr));
        if (reply && reply->num_modifiers > 0)
            return true;
        xcb_input_xi_passive_ungrab_device(c, other_->root(), keycode_, master_, 1, XCB_INPUT_GRAB_TYPE_KEYCODE,
                                           &modifiers);
        other_->sync();
        return false;
    }

    std::optional<X11Session> session_;
    std::shared_ptr<X11Connection> connection_;
    std::shared_ptr<X11Connection> other_;
    std::shared_ptr<const X11Keymap> keymap_;
    xcb_input_device_id_t master_ = 0;
    std::unique_ptr<X11KeyGrabs> grabs_;
    KeyChordSet chords_;
    xcb_keycode_t keycode_ = 0;
    std::uint32_t numLock_ = 0;
};

// Caps Lock pressed with Num Lock on: the chords are grabbed with both
// locks before the press passes. A change of the grabs that read the locks
// before the server told of the press (Num Lock alone) must not let go of
// them, or the chord typed right after Caps Lock slips through; the
// server's word on the locks then lets go of the grabs for Num Lock alone.
TEST_F(X11KeyGrabsTest, TheGrabsForALockKeysPressOutliveAChangeMadeWithTheLocksBeforeIt)
{
    const std::uint32_t both = X11ModifierMask::lock | numLock_;
    grabs_->apply(chords_, *keymap_, master_, numLock_);
    ASSERT_TRUE(grabbed(numLock_));
    ASSERT_FALSE(grabbed(both));

    grabs_->prepareLocks(both, master_);
    grabs_->apply(chords_, *keymap_, master_, numLock_);
    EXPECT_TRUE(grabbed(both)) << "the chord right after Caps Lock";
    EXPECT_TRUE(grabs_->holds(keycode_, X11ModifierMask::control | both));
    EXPECT_TRUE(grabbed(numLock_));

    grabs_->apply(chords_, *keymap_, master_, both);
    EXPECT_TRUE(grabbed(both));
    EXPECT_FALSE(grabbed(numLock_)) << "the grabs of the locks before are let go of";
    EXPECT_FALSE(grabs_->holds(keycode_, X11ModifierMask::control | numLock_));

    grabs_->apply(chords_, *keymap_, master_, 0);
    EXPECT_FALSE(grabbed(both)) << "nothing prepared stays once the locks moved on";
    EXPECT_TRUE(grabbed(0));
}

} // namespace
} // namespace platform
