// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/InputEvent.h"
#include "Platform/Input/x11/X11KeyStrokes.h"
#include "Platform/Input/x11/X11Keymap.h"

#include <cstdint>
#include <vector>

#include <xcb/xcb.h>

namespace platform {

// One XTest request: a key or button going down or up, or the pointer
// moving to `at` (XCB_MOTION_NOTIFY).
struct X11FakeInput {
    std::uint8_t type = 0;
    std::uint8_t detail = 0;
    InputPoint at;

    bool operator==(const X11FakeInput&) const = default;
};

// What XTest posts for one event a program posts:
// - a key-down: the key held with exactly the event's modifiers (see
//   keyDownStrokes), `repressed` getting the user's modifiers let go around
//   it; a key-up: the key going up with its modifiers the same way; a media
//   key: its key going down or up;
// - a button event: the pointer to the event's location, then the button
//   (1 left, 3 right, 2 any other); a move or drag: the pointer moving;
// - scrolling: one click of the wheel buttons per whole line (4 up, 5 down,
//   6 left, 7 right), at most 100 each way;
// - nothing for other events, and for keys this keyboard does not have.
std::vector<X11FakeInput> fakeInputsFor(const InputEvent& event, const X11Keymap& keymap,
                                        const std::vector<X11HeldModifier>& held,
                                        std::vector<xcb_keycode_t>& repressed);

} // namespace platform
