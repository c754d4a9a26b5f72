// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/x11/X11Keymap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <xcb/xcb.h>

namespace platform {

// One key going down or up, as XTest posts it.
struct X11KeyStroke {
    xcb_keycode_t keycode = 0;
    bool press = false;

    bool operator==(const X11KeyStroke&) const = default;
};

// A modifier key that is down now.
struct X11HeldModifier {
    xcb_keycode_t keycode = 0;
    X11ModifierRole role = X11ModifierRole::none;

    bool operator==(const X11HeldModifier&) const = default;
};

// The modifier keys among the keys `down` (by keycode), Caps Lock left out.
template <typename Keys>
std::vector<X11HeldModifier> heldModifiers(const Keys& down, const X11Keymap& keymap)
{
    std::vector<X11HeldModifier> held;
    for (std::size_t keycode = 0; keycode < down.size(); ++keycode) {
        if (!down[keycode])
            continue;
        const auto role = keymap.modifierRole(static_cast<xcb_keycode_t>(keycode));
        if (role != X11ModifierRole::none && role != X11ModifierRole::capsLock)
            held.push_back(X11HeldModifier{static_cast<xcb_keycode_t>(keycode), role});
    }
    return held;
}

// A key as a rewrite gives it to the client: with exactly the Shift,
// Control, Option and Command of `flags`.
struct X11KeyChord {
    xcb_keycode_t key = 0;
    std::uint64_t flags = 0;

    bool operator==(const X11KeyChord&) const = default;
};

// What to post so that a key press reaches the focused client as `key`
// with exactly the Shift, Control, Option and Command of `flags`, whatever
// the user holds: held modifiers the chord does not use go up, missing ones
// go down around the key and up after it, and the ones that went up go down
// again, so the user's own later release still ends them. `repressed` gets
// the keys pressed again.
struct X11ChordStrokes {
    std::vector<X11KeyStroke> strokes;
    std::vector<xcb_keycode_t> repressed;
    // The held modifiers the chord uses, pressed once more before it: the
    // server ignores the press of a modifier that is down, and one the user
    // let go of a moment ago, the keyboard's state already without it, is
    // down again for the chord. Until the user's own release comes.
    std::vector<xcb_keycode_t> asserted;
};

// The modifiers held once `inFlight`, keys posted but not yet come back,
// are in: a post that follows another at once must see the modifiers the
// first one pressed and let go of, not the state the server has echoed so
// far.
std::vector<X11HeldModifier> heldOnceIn(std::vector<X11HeldModifier> held, const std::vector<X11KeyStroke>& inFlight,
                                        const X11Keymap& keymap);

// The key press posted for an event: the key goes down but not up (its own
// key-up is posted apart).
X11ChordStrokes keyDownStrokes(xcb_keycode_t key, std::uint64_t flags, const std::vector<X11HeldModifier>& held,
                               const X11Keymap& keymap);

// The key release posted for an event, with the same modifiers around it as
// its press: a client reads the release's modifiers as much as the press's.
X11ChordStrokes keyUpStrokes(xcb_keycode_t key, std::uint64_t flags, const std::vector<X11HeldModifier>& held,
                             const X11Keymap& keymap);

// A grabbed press rewritten: the grabbed key goes up first (else the server
// drops the posted press of the same key), then the chord goes down and up.
X11ChordStrokes rewriteStrokes(xcb_keycode_t grabbed, xcb_keycode_t key, std::uint64_t flags,
                               const std::vector<X11HeldModifier>& held, const X11Keymap& keymap);

// The chord down and up, the grabbed key up already: a rewrite that goes out
// long after it was decided, for the modifiers held by then.
X11ChordStrokes rewriteStrokes(const X11KeyChord& chord, const std::vector<X11HeldModifier>& held,
                               const X11Keymap& keymap);

} // namespace platform
