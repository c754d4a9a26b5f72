// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11InputPoster.h"

#include "Platform/Input/x11/X11PostedInput.h"

#include <algorithm>

#include <xcb/xtest.h>

namespace platform {

X11InputPoster::X11InputPoster(xcb_connection_t* connection, xcb_window_t root, std::uint8_t xinputFirstEvent,
                               OwedChanged owedChanged)
    : connection_(connection), root_(root), xinputFirstEvent_(xinputFirstEvent), owedChanged_(std::move(owedChanged))
{
}

bool X11InputPoster::arrived(xcb_keycode_t keycode, bool press, xcb_input_device_id_t source,
                             const X11InputDevices& devices, Clock::time_point now)
{
    followRepresses(keycode, press, source, devices, now);
    const bool ours = posted_.claim(keycode, press, source, now);
    // The user let go of a modifier a posted event pressed again on the
    // XTest keyboard: let go of ours too, or it stays down there.
    if (!press && !ours && std::erase(repressed_, keycode) > 0 && source != devices.xtestKeyboard) {
        send({{keycode, false}}, devices.xtestKeyboard, devices);
        xcb_flush(connection_);
    }
    noteOwed(devices);
    return ours;
}

void X11InputPoster::rewrite(const X11ChordStrokes& chord, xcb_input_device_id_t source,
                             const X11InputDevices& devices)
{
    // Unrecorded: mostly the server drops them, and one that comes through
    // is the user's key, let go of later by the user's own release.
    std::vector<X11KeyStroke> asserted;
    for (auto keycode : chord.asserted)
        asserted.push_back({keycode, true});
    send(asserted, source, devices, false);
    send(chord.strokes, source, devices);
    const auto until = Clock::now() + X11PostedKeys::limit;
    for (auto keycode : chord.repressed)
        represses_.push_back(Repress{source, keycode, 0, until});
}

void X11InputPoster::post(const InputEvent& event, const X11Keymap& keymap, const std::vector<X11HeldModifier>& held,
                          const X11InputDevices& devices)
{
    const auto now = Clock::now();
    const auto heldOnceOursAreIn = heldOnceIn(held, posted_.inFlight(devices.xtestKeyboard, now), keymap);
    const auto inputs = fakeInputsFor(event, keymap, heldOnceOursAreIn, repressed_);
    // A modifier pressed again for the user is owed before its press can
    // reach the server: a process killed right after leaves it recorded.
    noteOwed(devices);
    for (const auto& input : inputs) {
        if (input.type == XCB_KEY_PRESS || input.type == XCB_KEY_RELEASE)
            posted_.expect(input.detail, input.type == XCB_KEY_PRESS, devices.xtestKeyboard, now);
        xcb_test_fake_input(connection_, input.type, input.detail, XCB_CURRENT_TIME,
                            input.type == XCB_MOTION_NOTIFY ? root_ : xcb_window_t{XCB_WINDOW_NONE},
                            static_cast<std::int16_t>(input.at.x), static_cast<std::int16_t>(input.at.y), 0);
    }
}

void X11InputPoster::release(const std::vector<xcb_keycode_t>& keycodes, const X11InputDevices& devices)
{
    std::vector<X11KeyStroke> releases;
    for (auto keycode : keycodes)
        releases.push_back({keycode, false});
    send(releases, devices.xtestKeyboard, devices);
    for (auto keycode : keycodes)
        std::erase(repressed_, keycode);
    noteOwed(devices);
}

void X11InputPoster::repost(xcb_keycode_t keycode, bool press, xcb_input_device_id_t source, bool ours,
                            const X11InputDevices& devices)
{
    send({{keycode, press}}, source, devices, ours);
}

void X11InputPoster::owe(xcb_keycode_t keycode)
{
    if (std::find(repressed_.begin(), repressed_.end(), keycode) == repressed_.end())
        repressed_.push_back(keycode);
}

std::vector<X11OwedKey> X11InputPoster::owed(const X11InputDevices& devices) const
{
    std::vector<X11OwedKey> keys;
    const auto add = [&](X11OwedKey key) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    };
    for (auto keycode : repressed_)
        add({devices.xtestKeyboard, keycode});
    // Ours to let go of only once the user has let go: until then the user
    // holds the key, and the user's own release lets go of it.
    for (const auto& repress : represses_) {
        if (repress.releases >= 2)
            add({repress.device, repress.keycode});
    }
    return keys;
}

void X11InputPoster::noteOwed(const X11InputDevices& devices)
{
    if (!owedChanged_)
        return;
    auto keys = owed(devices);
    if (keys == lastOwed_)
        return;
    lastOwed_ = std::move(keys);
    owedChanged_(lastOwed_);
}

void X11InputPoster::send(const std::vector<X11KeyStroke>& strokes, xcb_input_device_id_t device,
                          const X11InputDevices& devices, bool record)
{
    const bool own = device != devices.xtestKeyboard &&
        std::find(devices.physicalKeyboards.begin(), devices.physicalKeyboards.end(), device) !=
            devices.physicalKeyboards.end();
    const auto now = Clock::now();
    for (const auto& stroke : strokes) {
        if (own) {
            // XInput 1's DeviceKeyPress and DeviceKeyRelease, on that device.
            if (record)
                posted_.expect(stroke.keycode, stroke.press, device, now);
            xcb_test_fake_input(connection_, static_cast<std::uint8_t>(xinputFirstEvent_ + (stroke.press ? 1 : 2)),
                                stroke.keycode, XCB_CURRENT_TIME, root_, 0, 0, device);
        } else {
            if (record)
                posted_.expect(stroke.keycode, stroke.press, devices.xtestKeyboard, now);
            xcb_test_fake_input(connection_, stroke.press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, stroke.keycode,
                                XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        }
    }
}

void X11InputPoster::followRepresses(xcb_keycode_t keycode, bool press, xcb_input_device_id_t source,
                                     const X11InputDevices& devices, Clock::time_point now)
{
    std::erase_if(represses_, [&](Repress& repress) {
        if (repress.until < now)
            return true;
        if (repress.device != source || repress.keycode != keycode)
            return false;
        if (!press) {
            ++repress.releases;
            return false;
        }
        // Our press is in (or the user's own again, and the user holds
        // the key). After two releases nobody holds it: let go of ours.
        if (repress.releases >= 2) {
            send({{keycode, false}}, source, devices);
            xcb_flush(connection_);
        }
        return true;
    });
}

} // namespace platform
