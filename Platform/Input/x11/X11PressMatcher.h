// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/InputEvent.h"

#include <chrono>
#include <cstdint>
#include <optional>

#include <xcb/xcb.h>

namespace platform {

// Pairs the raw key presses with the grabbed presses our grabs make of
// them. The server sends a grabbed press right after its raw press, so a
// raw press one of our grabs should catch waits for it; anything else
// arriving first means the grab did not catch it (another client's grab
// won, say), and the press was only watched. When nothing else arrives
// for a while, a fence sent through the server settles it: the fence comes
// back after the grabbed press if there is one, however late either is
// read. Not synchronised: its owner serialises the calls.
class X11PressMatcher {
public:
    using Clock = std::chrono::steady_clock;

    // What became of a grabbed press.
    enum class Verdict : std::uint8_t {
        decide, // the tap decides `event`
        pass,   // ours, or one the grabs did not expect: it goes on unchanged
        unknown // no raw press of it was seen: the tap decides it from the grab's own record
    };
    struct Grabbed {
        Verdict verdict = Verdict::unknown;
        std::optional<InputEvent> event;
    };

    // A raw press one of our grabs should catch.
    void expect(const InputEvent& event, xcb_keycode_t keycode, xcb_timestamp_t time, Clock::time_point deadline);
    // A raw press that is ours, or that no grab of ours catches.
    void note(xcb_keycode_t keycode, xcb_timestamp_t time, bool ours);
    // A raw release came: the press before it had its grabbed press, if
    // any. A grab's press follows its raw press before any other key, so
    // a later press of the same key within the same millisecond, which
    // our own grab takes without a raw copy, is not taken for it.
    void released();
    // Another event came first: the pending press, if any, was only
    // watched.
    std::optional<InputEvent> settle();
    Grabbed grabbed(xcb_keycode_t keycode, xcb_timestamp_t time);
    // Whether the raw press of this grabbed press came just before it: a
    // press our own grab on the root takes comes without one.
    bool sawRaw(xcb_keycode_t keycode, xcb_timestamp_t time) const;
    // On the timer, at `now`: the token of a fence to send, when the
    // pending press has waited long enough.
    std::optional<std::uint32_t> due(Clock::time_point now);
    // When the timer should look next, if at all.
    std::optional<Clock::time_point> deadline() const;
    // A fence came back: the pending press it was sent for, if still
    // pending, was only watched.
    std::optional<InputEvent> fenced(std::uint32_t token);

private:
    enum class Kind : std::uint8_t { none, watched, pending, ours };
    struct LastPress {
        xcb_keycode_t keycode = 0;
        xcb_timestamp_t time = 0;
        Kind kind = Kind::none;
    };
    struct Pending {
        InputEvent event;
        xcb_keycode_t keycode = 0;
        xcb_timestamp_t time = 0;
        Clock::time_point deadline;
        std::optional<std::uint32_t> fence;
    };

    std::optional<Pending> pending_;
    // The last raw key event, while it is a press no grabbed press has
    // matched yet. Timestamps are milliseconds: a key pressed twice within
    // one has two presses of the same time.
    LastPress last_;
    std::uint32_t fences_ = 0;
};

} // namespace platform
