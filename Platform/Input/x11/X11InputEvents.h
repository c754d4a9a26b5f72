// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/InputEvent.h"
#include "Platform/Input/x11/X11Keymap.h"

#include <cstdint>
#include <optional>

#include <xcb/xcb.h>

namespace platform {

// The event record of one X key press or release. A modifier key makes a
// flags change carrying the modifiers after it; a volume, mute or
// brightness key a system-defined media-key event; any other key a key-down
// or key-up of its virtual key code with the modifiers held when it
// happened. Nothing for a key that has no known position.
std::optional<InputEvent> x11KeyEvent(const X11Keymap& keymap, xcb_keycode_t keycode, bool press,
                                      std::uint32_t modifiersBefore, std::uint32_t modifiersAfter, bool repeat);

// The event record of one X button press or release at `location`: buttons
// 1, 3 and the others map to left, right and other mouse events; a press of
// the wheel buttons 4 to 7 is one line of scrolling (up, down, left, right),
// their release nothing.
std::optional<InputEvent> x11ButtonEvent(std::uint32_t button, bool press, InputPoint location,
                                         std::uint32_t modifiers);

} // namespace platform
