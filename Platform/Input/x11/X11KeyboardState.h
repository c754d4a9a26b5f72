// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/x11/X11KeyStrokes.h"
#include "Platform/Input/x11/X11Keymap.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

struct xkb_state;

namespace platform {

// The master keyboard's state as the input backend follows it from the raw
// events: which keys are down and the modifiers (locks included) in force.
// The server's own state is read at the start and whenever a grabbed press
// reports it, so the copy cannot drift far. Not synchronised.
class X11KeyboardState {
public:
    // Starts from the server's current state, or all up when it cannot be
    // read (`connection` null: a keymap compiled for a test).
    X11KeyboardState(std::shared_ptr<const X11Keymap> keymap, xcb_connection_t* connection);
    ~X11KeyboardState();
    X11KeyboardState(const X11KeyboardState&) = delete;
    X11KeyboardState& operator=(const X11KeyboardState&) = delete;

    const X11Keymap& keymap() const { return *keymap_; }
    void update(xcb_keycode_t keycode, bool press);
    // The server's word on the modifiers (and group), from a device event.
    void resync(std::uint32_t base, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);

    // The core modifier bits in force.
    std::uint32_t modifiers() const;
    // Those of them locked (Caps Lock, Num Lock).
    std::uint32_t lockedModifiers() const;
    bool isDown(xcb_keycode_t keycode) const { return down_.test(keycode); }
    // The modifier keys that are down, Caps Lock left out.
    std::vector<X11HeldModifier> heldModifiers() const;

private:
    const std::shared_ptr<const X11Keymap> keymap_;
    xkb_state* state_;
    std::bitset<256> down_;
};

} // namespace platform
