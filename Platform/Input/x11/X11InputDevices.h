// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
    // The keys the XTest keyboard holds down that no physical keyboard holds.
    std::vector<xcb_keycode_t> strayXTestKeys(xcb_connection_t* connection) const;
};

} // namespace platform
