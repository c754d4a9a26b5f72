#pragma once

#include "Platform/Input/KeyChordSet.h"
#include "Platform/Input/x11/X11Keymap.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace platform {

// The passive grabs that hold back chosen chords: on the master keyboard,
// on the root window, synchronous, so the server freezes the keyboard at a
// grabbed press until this client replays, drops or rewrites it. Each chord
// is grabbed with Caps Lock and Num Lock on and off, else either lock would
// let it through. A grab that collides with another client's is refused by
// the server; that is logged, the rest stands. apply() makes round trips:
// never call it on the event pump's thread.
class X11KeyGrabs {
public:
    using Log = std::function<void(const std::string&)>;

    X11KeyGrabs(xcb_connection_t* connection, xcb_window_t root, Log log);
    X11KeyGrabs(const X11KeyGrabs&) = delete;
    X11KeyGrabs& operator=(const X11KeyGrabs&) = delete;

    // Makes the grabs on `device` exactly the chords of `keys` that the
    // keymap can reach. With `reassert`, grabs that stand are sent again:
    // the newest grab of a chord wins, and another client may have taken
    // it since.
    void apply(const KeyChordSet& keys, const X11Keymap& keymap, xcb_input_device_id_t device, bool reassert = false);
    void clear(const X11Keymap& keymap, xcb_input_device_id_t device);

    // Whether a press of `keycode` with this modifier state activates one of
    // the grabs; any thread.
    bool holds(xcb_keycode_t keycode, std::uint32_t modifiers) const;

private:
    // Bit n: the chord of combination n (KeyChordSet) is grabbed.
    using Combinations = std::array<std::uint16_t, 256>;
    static std::uint32_t x11Modifiers(unsigned combination);

    xcb_connection_t* const connection_;
    const xcb_window_t root_;
    const Log log_;
    std::mutex applyLock_; // one apply at a time
    mutable std::mutex stateLock_;
    Combinations grabbed_{};
    std::uint32_t numLockMask_ = 0x10;
};

} // namespace platform
