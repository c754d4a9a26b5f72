// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

#include "Platform/Input/x11/X11KeyStrokes.h"

#include <vector>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace platform {

// A short record of the keys this process posted through XTest, so that
// they are told apart from the user's when they come back: nothing else
// marks them, since XTest events of every program carry the source device
// they were posted on, and a rewrite is posted on the user's own keyboard.
// An event matches the oldest posted key with its keycode, direction and
// device; equal events are interchangeable, so another program's or the
// user's identical key taken for ours changes nothing. Entries older than the limit are forgotten. Not
// synchronised: its owner serialises the calls.
class X11PostedKeys {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds limit{2};

    void expect(xcb_keycode_t keycode, bool press, xcb_input_device_id_t device, Clock::time_point now);
    // True, and the entry is used up, when the key is one of ours.
    bool claim(xcb_keycode_t keycode, bool press, xcb_input_device_id_t device, Clock::time_point now);
    // The keys posted on `device` that have not come back yet, oldest
    // first.
    std::vector<X11KeyStroke> inFlight(xcb_input_device_id_t device, Clock::time_point now) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        xcb_keycode_t keycode;
        bool press;
        xcb_input_device_id_t device;
        Clock::time_point posted;
    };
    void forgetOld(Clock::time_point now);

    std::deque<Entry> entries_;
};

} // namespace platform
