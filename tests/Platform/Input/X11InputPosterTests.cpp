// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Session.h"

#include "Platform/Input/InputEvent.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/x11/X11InputDevices.h"
#include "Platform/Input/x11/X11InputPoster.h"
#include "Platform/Input/x11/X11Keymap.h"
#include "Platform/X11/X11Connection.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <xcb/xinput.h>

namespace platform {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Session;

// V, by its virtual key code.
constexpr std::uint16_t pastedKey = 9;

// A paste posted while the user holds Shift: Shift goes up for it on XTest's
// keyboard and down again after it, and until the user lets go of the real
// Shift the poster owes the server that Shift's release. What it owes is
// heard of before the press that makes it owed can reach the server, so
// that a process killed right after the post still leaves it recorded.
TEST(X11InputPosterTest, AModifierPressedAgainForTheUserIsOwedBeforeItsPressGoesOut)
{
    if (auto reason = X11Session::skipReason())
        GTEST_SKIP() << *reason;
    X11Session session;
    const auto connection = X11Connection::open(session.display());
    xcb_connection_t* c = connection->get();
    const auto keymap = X11Keymap::load(c);
    const auto devices = X11InputDevices::query(c);
    ASSERT_TRUE(devices.isValid());
    const xcb_keycode_t shift = *keymap->keycodeForRole(X11ModifierRole::shift);
    const auto xtestHoldsShift = [&]() -> bool { return X11InputDevices::keysDown(c, devices.xtestKeyboard)[shift]; };

    struct Heard {
        std::vector<X11OwedKey> owed;
        bool shiftWasDown = false;
    };
    std::vector<Heard> heard;
    X11InputPoster poster(c, connection->root(), xcb_get_extension_data(c, &xcb_input_id)->first_event,
                          [&](const std::vector<X11OwedKey>& owed) {
                              // A round trip: whatever the poster has sent so
                              // far is in.
                              heard.push_back({owed, xtestHoldsShift()});
                          });
    const std::vector<X11HeldModifier> held{{shift, X11ModifierRole::shift}};

    poster.post(InputEvent::keyboard(pastedKey, true, InputEventFlags::control), *keymap, held, devices);
    ASSERT_EQ(heard.size(), 1u) << "heard of as the post is made";
    EXPECT_EQ(heard[0].owed, (std::vector<X11OwedKey>{{devices.xtestKeyboard, shift}}));
    EXPECT_FALSE(heard[0].shiftWasDown) << "before the press went out";
    connection->flush();
    EXPECT_TRUE(eventually(xtestHoldsShift)) << "pressed again for the user";


    poster.release({shift}, devices);
    connection->flush();
    EXPECT_TRUE(eventually([&] { return !xtestHoldsShift(); }));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[1].owed.empty()) << "owed no more";
}

} // namespace
} // namespace platform
