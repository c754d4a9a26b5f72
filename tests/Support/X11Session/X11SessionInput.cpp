// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11SessionInput.h"

#include "Platform/Input/x11/X11InputDevices.h"
#include "Platform/X11/X11Reply.h"

#include <stdexcept>

#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace tervalin::testing {

// Turns keysyms, text and pointer actions into XTest fake input on one X connection. The
// constructor copies the server's keyboard mapping once, and lookUp() later searches that copy, so
// a mapping changed afterwards is not noticed. The key, button and motion methods all end in
// queueFake(), which only queues a request; fake() flushes after each event, while strokesAtOnce()
// and doubleClick() flush once for the whole batch. useKeyboard() decides which device the key
// events come from, and pointer events are not affected by it.
X11SessionInput::X11SessionInput(platform::X11Connection& connection) : connection_(connection)
{
    xcb_connection_t* c = connection_.get();
    const xcb_setup_t* setup = xcb_get_setup(c);
    minKeycode_ = setup->min_keycode;
    // Keycodes run from 8 to 255 at most, so the count (248 for that full range) fits the 8 bits
    // the request has for it.
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    auto reply = platform::x11Reply(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr));
    if (!reply)
        throw std::runtime_error("cannot read the keyboard mapping");
    keysymsPerKeycode_ = reply->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    // One flat table, keysymsPerKeycode_ entries for each keycode, starting at minKeycode_.
    keysyms_.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
}

// Gives the keycode and whether Shift must be held. With 7 keysyms per keycode and a minimum of 8,
// a match at entry 211 is index 30, column 1: keycode 38 with Shift. Columns past the second are
// not searched, and a keysym found in neither throws.
std::pair<xcb_keycode_t, bool> X11SessionInput::lookUp(std::uint32_t keysym) const
{
    // Plain first, then shifted, so that a key's own symbol wins.
    for (int column = 0; column < 2 && column < keysymsPerKeycode_; ++column) {
        for (std::size_t index = 0; index * keysymsPerKeycode_ < keysyms_.size(); ++index) {
            if (keysyms_[index * keysymsPerKeycode_ + column] == keysym)
                return {static_cast<xcb_keycode_t>(minKeycode_ + index), column == 1};
        }
    }
    throw std::runtime_error("no key gives keysym " + std::to_string(keysym));
}

// Drops the Shift flag: press() or tap() of a capital letter sends its bare key, so the caller
// holds Shift itself.
xcb_keycode_t X11SessionInput::keycode(std::uint32_t keysym) const { return lookUp(keysym).first; }

xcb_keycode_t X11SessionInput::shiftKeycode() const { return keycode(XKB_KEY_Shift_L); }

void X11SessionInput::useKeyboard(Keyboard keyboard)
{
    // Reset first, so that a throw below leaves key events on the XTest keyboard.
    keyboardDevice_ = 0;
    if (keyboard == Keyboard::xtest)
        return;
    const auto devices = platform::X11InputDevices::query(connection_.get());
    const auto* xinput = xcb_get_extension_data(connection_.get(), &xcb_input_id);
    if (devices.physicalKeyboards.empty() || xinput == nullptr || !xinput->present)
        throw std::runtime_error("the X server has no keyboard of its own");
    keyboardDevice_ = devices.physicalKeyboards.front();
    // The server assigns event numbers to extensions at run time, so the base has to be asked for.
    firstDeviceEvent_ = xinput->first_event;
}

void X11SessionInput::fake(std::uint8_t type, std::uint8_t detail, int x, int y)
{
    queueFake(type, detail, x, y);
    connection_.flush();
}

void X11SessionInput::queueFake(std::uint8_t type, std::uint8_t detail, int x, int y)
{
    if (keyboardDevice_ != 0 && (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE)) {
        // XInput 1's DeviceKeyPress and DeviceKeyRelease follow the
        // extension's first event.
        const auto deviceType = static_cast<std::uint8_t>(firstDeviceEvent_ + (type == XCB_KEY_PRESS ? 1 : 2));
        xcb_test_fake_input(connection_.get(), deviceType, detail, XCB_CURRENT_TIME, connection_.root(), 0, 0,
                            keyboardDevice_);
    } else {
        // Motion needs the root window to name the screen, and its detail of 0 makes x and y
        // absolute; buttons and keys act wherever the pointer is.
        xcb_test_fake_input(connection_.get(), type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? connection_.root() : xcb_window_t{XCB_WINDOW_NONE},
                            static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    }
}

void X11SessionInput::pressKeycode(xcb_keycode_t keycode) { fake(XCB_KEY_PRESS, keycode); }

void X11SessionInput::releaseKeycode(xcb_keycode_t keycode) { fake(XCB_KEY_RELEASE, keycode); }

void X11SessionInput::press(std::uint32_t keysym) { pressKeycode(keycode(keysym)); }

void X11SessionInput::release(std::uint32_t keysym) { releaseKeycode(keycode(keysym)); }

void X11SessionInput::tap(std::uint32_t keysym)
{
    press(keysym);
    release(keysym);
}

void X11SessionInput::chord(std::initializer_list<std::uint32_t> modifiers, std::uint32_t key)
{
    for (auto modifier : modifiers)
        press(modifier);
    tap(key);
    // Released in reverse, as fingers leave a chord: Control, Shift, c down, then c, Shift,
    // Control up.
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier)
        release(*modifier);
}

void X11SessionInput::strokesAtOnce(const std::vector<std::pair<std::uint32_t, bool>>& keys)
{
    // While the server is grabbed it handles no other client's requests, so no client can act, say
    // by grabbing the keyboard, between two of these strokes.
    xcb_grab_server(connection_.get());
    for (const auto& [keysym, press] : keys)
        queueFake(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode(keysym));
    xcb_ungrab_server(connection_.get());
    connection_.flush();
}

void X11SessionInput::chordsApart(std::uint32_t modifier, std::uint32_t first, std::uint32_t second, int roundTrips,
                                  bool letGoBetween)
{
    press(modifier);
    tap(first);
    // Without letGoBetween the modifier stays down across both taps, giving one long chord instead
    // of two.
    if (letGoBetween)
        release(modifier);
    for (int trip = 0; trip < roundTrips; ++trip)
        sync();
    if (letGoBetween)
        press(modifier);
    tap(second);
    release(modifier);
}

std::vector<X11SessionInput::Stroke> X11SessionInput::strokes(std::string_view text) const
{
    std::vector<Stroke> result;
    for (char character : text) {
        // Through unsigned char, so that a byte above 0x7F does not turn into a huge value where
        // char is signed.
        std::uint32_t keysym = static_cast<unsigned char>(character);
        if (character == '\n')
            keysym = XKB_KEY_Return;
        else if (character == '\t')
            keysym = XKB_KEY_Tab;
        else if (keysym < 0x20 || keysym > 0x7E)
            throw std::runtime_error("cannot type character " + std::to_string(keysym));
        const auto [code, shift] = lookUp(keysym);
        result.push_back(Stroke{code, shift});
    }
    return result;
}

void X11SessionInput::type(std::string_view text)
{
    const xcb_keycode_t shift = shiftKeycode();
    // The whole text is converted before the first key goes out, so a character that cannot be
    // typed throws with nothing sent.
    for (const auto& stroke : strokes(text)) {
        // Shift is held for one character at a time: "Ab" sends Shift down, a down and up, Shift
        // up, then b.
        if (stroke.shift)
            pressKeycode(shift);
        pressKeycode(stroke.keycode);
        releaseKeycode(stroke.keycode);
        if (stroke.shift)
            releaseKeycode(shift);
    }
}

void X11SessionInput::movePointer(int x, int y) { fake(XCB_MOTION_NOTIFY, 0, x, y); }

void X11SessionInput::pressButton(int button) { fake(XCB_BUTTON_PRESS, static_cast<std::uint8_t>(button)); }

void X11SessionInput::releaseButton(int button) { fake(XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button)); }

void X11SessionInput::click(int button)
{
    pressButton(button);
    releaseButton(button);
}

void X11SessionInput::doubleClick(int button)
{
    const auto detail = static_cast<std::uint8_t>(button);
    for (int click = 0; click < 2; ++click) {
        queueFake(XCB_BUTTON_PRESS, detail);
        queueFake(XCB_BUTTON_RELEASE, detail);
    }
    // One flush for all four events, so no write between the clicks stretches the time separating
    // them.
    connection_.flush();
}

void X11SessionInput::sync() { connection_.sync(); }

} // namespace tervalin::testing
