// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/KeyDownMonitors.h"

#include <cstdint>
#include <memory>
#include <optional>

class QKeyEvent;

namespace platform {

class X11Keymap;

// A Qt key press as the system's key-down event. With the X display's
// keymap the key is known by its position (the X keycode Qt hands on);
// without one (another Qt platform, a synthesised press) by what Qt says
// it is, read on the ANSI layout. None for a modifier key pressed alone and
// for a key with no virtual key code.
std::optional<KeyDownEvent> keyDownEventFrom(const QKeyEvent& event, const X11Keymap* keymap);

// The InputEventFlags bit a modifier key holds down: Super (and Meta) is
// Command, Alt is Option. None for any other key, Caps Lock included.
std::optional<std::uint64_t> modifierFlagOfKey(int qtKey);

// The keymap of the X display the application runs on; none on other Qt
// platforms or when the display cannot be read.
std::shared_ptr<const X11Keymap> loadApplicationKeymap();

} // namespace platform
