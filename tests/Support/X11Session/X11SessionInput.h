// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11Connection.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace tervalin::testing {

// Input as a user gives it, posted through XTest on the session's own
// connection: keys by keysym (XKB_KEY_* of xkbcommon-keysyms.h), chords,
// ASCII text, pointer moves and clicks. Every call reaches the server before
// it returns (the connection is flushed); sync() waits until the server has
// handled it.
class X11SessionInput {
public:
    // Where keys are typed: on XTest's own keyboard, as scripts type, or on
    // the X server's own keyboard ("Xvfb keyboard"), whose keys reach the
    // clients as a physical keyboard's do (XTest device events on it).
    enum class Keyboard { xtest, server };

    explicit X11SessionInput(platform::X11Connection& connection);

    // Keys go to `keyboard` from now on; at first to XTest's. Throws
    // std::runtime_error when the server has no keyboard of its own.
    void useKeyboard(Keyboard keyboard);

    // The keycode that gives `keysym` without modifiers, or with Shift.
    // Throws std::runtime_error when the keyboard has none.
    xcb_keycode_t keycode(std::uint32_t keysym) const;

    void press(std::uint32_t keysym);
    void release(std::uint32_t keysym);
    void tap(std::uint32_t keysym);
    void pressKeycode(xcb_keycode_t keycode);
    void releaseKeycode(xcb_keycode_t keycode);
    // Modifiers down in order, the key down and up, modifiers up in reverse.
    void chord(std::initializer_list<std::uint32_t> modifiers, std::uint32_t key);
    // Keys down (true) or up, in one write that the server serves alone:
    // every one of them is in before another client's request is served,
    // however long this process takes to send them.
    void strokesAtOnce(const std::vector<std::pair<std::uint32_t, bool>>& keys);
    // Two chords of one modifier as a quick hand types them: the second
    // `roundTrips` round trips after the first key, the modifier held
    // throughout or let go of and pressed again in between.
    void chordsApart(std::uint32_t modifier, std::uint32_t first, std::uint32_t second, int roundTrips,
                     bool letGoBetween);

    // One key stroke of a text: the key, and whether Shift is held for it.
    struct Stroke {
        xcb_keycode_t keycode = 0;
        bool shift = false;
        bool operator==(const Stroke&) const = default;
    };
    // Printable ASCII, newline (Return) and tab. Throws std::runtime_error
    // for a character the keyboard cannot type.
    std::vector<Stroke> strokes(std::string_view text) const;
    void type(std::string_view text);
    xcb_keycode_t shiftKeycode() const;

    void movePointer(int x, int y);
    void pressButton(int button);
    void releaseButton(int button);
    void click(int button = 1);
    // Both clicks go to the server in one write, so that a test descheduled
    // between them never makes them two single clicks.
    void doubleClick(int button = 1);

    // A round trip: the server has handled every event posted so far.
    void sync();

private:
    void fake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0);
    // As fake(), left in the connection's buffer.
    void queueFake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0);
    // keysym -> (keycode, needs shift)
    std::pair<xcb_keycode_t, bool> lookUp(std::uint32_t keysym) const;

    platform::X11Connection& connection_;
    xcb_input_device_id_t keyboardDevice_ = 0; // 0: XTest's own
    std::uint8_t firstDeviceEvent_ = 0;
    xcb_keycode_t minKeycode_ = 0;
    int keysymsPerKeycode_ = 0;
    std::vector<std::uint32_t> keysyms_;
};

} // namespace tervalin::testing
