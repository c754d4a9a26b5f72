// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/InputEvent.h"
#include "Platform/Input/x11/X11InputDevices.h"
#include "Platform/Input/x11/X11KeyStrokes.h"
#include "Platform/Input/x11/X11Keymap.h"
#include "Platform/Input/x11/X11OwedKeys.h"
#include "Platform/Input/x11/X11PostedKeys.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace platform {

// What this process posts through XTest, and its keys coming back. A
// rewrite goes out on the keyboard its press came from (XInput 1 device
// events on that slave), so that the master keyboard keeps its source;
// everything else on XTest's own keyboard. Every key posted is recorded
// and claimed when it arrives, so it is never taken for the user's. A
// modifier pressed again for the user is let go of once nobody holds it:
// on XTest's keyboard at the user's own release, on the user's keyboard
// when the user let go before the rewrite landed. Until then those keys
// are owed: `owedChanged` hears of every change of them before the presses
// it names go out. Not synchronised: its owner serialises the calls and
// flushes the connection.
class X11InputPoster {
public:
    using Clock = std::chrono::steady_clock;
    using OwedChanged = std::function<void(const std::vector<X11OwedKey>&)>;

    X11InputPoster(xcb_connection_t* connection, xcb_window_t root, std::uint8_t xinputFirstEvent,
                   OwedChanged owedChanged = {});

    // A key arrived from `source`: whether it is one of ours.
    bool arrived(xcb_keycode_t keycode, bool press, xcb_input_device_id_t source, const X11InputDevices& devices,
                 Clock::time_point now);
    // A grabbed press rewritten, posted on the keyboard `source` it came
    // from.
    void rewrite(const X11ChordStrokes& chord, xcb_input_device_id_t source, const X11InputDevices& devices);
    // An event a program posts.
    void post(const InputEvent& event, const X11Keymap& keymap, const std::vector<X11HeldModifier>& held,
              const X11InputDevices& devices);
    // Lets go of these keys on XTest's keyboard.
    void release(const std::vector<xcb_keycode_t>& keycodes, const X11InputDevices& devices);
    // A key that came to our grab posted again on the keyboard `source` it
    // came from, recorded as ours only when it was (`ours`): the user's
    // comes back as the user's.
    void repost(xcb_keycode_t keycode, bool press, xcb_input_device_id_t source, bool ours,
                const X11InputDevices& devices);
    // A key XTest's keyboard holds for the user (an earlier run pressed it
    // again while the user held the real one): let go of it at the user's
    // release, as of one of ours.
    void owe(xcb_keycode_t keycode);
    // The releases this process owes the server now.
    std::vector<X11OwedKey> owed(const X11InputDevices& devices) const;

private:
    // A modifier a rewrite let go of and pressed again on the user's
    // keyboard, until our press of it is in. Two releases before that
    // press mean the user let go before the rewrite landed, and our press
    // would leave the key down.
    struct Repress {
        xcb_input_device_id_t device = 0;
        xcb_keycode_t keycode = 0;
        int releases = 0;
        Clock::time_point until;
    };

    // On `device`, one of the user's keyboards, or else on XTest's own.
    void send(const std::vector<X11KeyStroke>& strokes, xcb_input_device_id_t device, const X11InputDevices& devices,
              bool record = true);
    void followRepresses(xcb_keycode_t keycode, bool press, xcb_input_device_id_t source,
                         const X11InputDevices& devices, Clock::time_point now);
    void noteOwed(const X11InputDevices& devices);

    xcb_connection_t* const connection_;
    const xcb_window_t root_;
    const std::uint8_t xinputFirstEvent_; // XInput 1's events follow it
    X11PostedKeys posted_;
    std::vector<xcb_keycode_t> repressed_; // by posted events, on XTest's keyboard
    std::vector<Repress> represses_;       // by rewrites, on the user's keyboard
    const OwedChanged owedChanged_;
    std::vector<X11OwedKey> lastOwed_; // as owedChanged_ last heard
};

} // namespace platform
