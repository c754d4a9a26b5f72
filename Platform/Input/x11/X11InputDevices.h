// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/x11/X11OwedKeys.h"

#include <cstdint>
#include <string>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace platform {

// The XInput 2 devices the input backend deals with: the master keyboard
// and pointer every client sees, the slave through which XTest posts, and
// the user's own keyboards attached to the master.
struct X11InputDevices {
    xcb_input_device_id_t masterKeyboard = 0;
    xcb_input_device_id_t masterPointer = 0;
    // "Virtual core XTEST keyboard": the source of every XTest key, ours and
    // any other program's alike.
    xcb_input_device_id_t xtestKeyboard = 0;
    std::vector<xcb_input_device_id_t> physicalKeyboards;

    // Nothing is 0 when the server answers; an empty value otherwise.
    static X11InputDevices query(xcb_connection_t* connection);
    bool isValid() const { return masterKeyboard != 0 && xtestKeyboard != 0; }

    // The keys `device` holds down now, by keycode (a round trip).
    static std::vector<bool> keysDown(xcb_connection_t* connection, xcb_input_device_id_t device);
    // What an input agent that ended left down, as the server holds it now:
    // keys to let go of at once (XTest's keys that no keyboard of the
    // user's holds, and keys `owed` on the user's own keyboards that are
    // still down there), and XTest's keys that a keyboard of the user's
    // holds too, to let go of once the user does (letting go of them now
    // would take the key from the user's hand).
    struct KeysLeftDown {
        std::vector<X11OwedKey> now;
        std::vector<xcb_keycode_t> atUsersRelease;
        bool operator==(const KeysLeftDown&) const = default;
    };
    KeysLeftDown keysLeftDown(xcb_connection_t* connection, const std::vector<X11OwedKey>& owed) const;
};

} // namespace platform
