// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11PostedInput.h"

#include "Platform/Input/MediaKeyEvent.h"
#include "Platform/Input/x11/X11KeyNames.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// Translates one event into an ordered list of XTest requests and posts nothing itself, so the
// caller has to send the list in the order it gets it. Keys go through the keymap and the chord
// functions, which work out the strokes around them; pointer events and scrolling are built here
// directly. The constant caps the clicks made per axis, so one event with a huge delta cannot grow
// the list without bound.
constexpr std::int64_t maximumWheelClicks = 100;

X11FakeInput key(const X11KeyStroke& stroke)
{
    return {stroke.press ? std::uint8_t{XCB_KEY_PRESS} : std::uint8_t{XCB_KEY_RELEASE}, stroke.keycode, {}};
}

void wheel(std::vector<X11FakeInput>& inputs, std::int64_t lines, std::uint8_t positive, std::uint8_t negative,
           InputPoint at)
{
    const std::uint8_t button = lines > 0 ? positive : negative;
    // The sign only picks the button and the magnitude gives the count: -3 with buttons 4 and 5
    // makes three press and release pairs of button 5, while 250 stops at 100 pairs of button 4.
    // Zero picks the negative button but never enters the loop.
    for (std::int64_t click = 0; click < std::min(std::abs(lines), maximumWheelClicks); ++click) {
        inputs.push_back({XCB_BUTTON_PRESS, button, at});
        inputs.push_back({XCB_BUTTON_RELEASE, button, at});
    }
}

std::uint8_t buttonOf(InputEventType type)
{
    switch (type) {
    case InputEventType::leftMouseDown:
    case InputEventType::leftMouseUp: return 1;
    case InputEventType::rightMouseDown:
    case InputEventType::rightMouseUp: return 3;
    default: return 2;
    }
}

} // namespace

std::vector<X11FakeInput> fakeInputsFor(const InputEvent& event, const X11Keymap& keymap,
                                        const std::vector<X11HeldModifier>& held,
                                        std::vector<xcb_keycode_t>& repressed)
{
    std::vector<X11FakeInput> inputs;
    const auto virtualKey = keyWithoutFn(
        static_cast<std::uint16_t>(event.integerValueField(InputEventField::keyboardEventKeycode)), event.flags());
    const InputPoint at = event.location();
    switch (event.type()) {
    case InputEventType::keyDown:
    case InputEventType::keyUp:
        // A key the keymap lacks leaves both the list and `repressed` untouched.
        if (auto keycode = keymap.keycode(virtualKey)) {
            const auto chord = event.type() == InputEventType::keyDown
                ? keyDownStrokes(*keycode, event.flags(), held, keymap)
                : keyUpStrokes(*keycode, event.flags(), held, keymap);
            std::transform(chord.strokes.begin(), chord.strokes.end(), std::back_inserter(inputs), key);
            // Appended rather than assigned, so entries the caller already had in `repressed`
            // survive.
            repressed.insert(repressed.end(), chord.repressed.begin(), chord.repressed.end());
        }
        break;
    case InputEventType::systemDefined:
        if (auto media = MediaKeyEvent::decode(event)) {
            if (auto keycode = keymap.keycodeForMediaKey(media->keyType))
                inputs.push_back(key({*keycode, media->isKeyDown()}));
        }
        break;
    case InputEventType::leftMouseDown:
    case InputEventType::rightMouseDown:
    case InputEventType::otherMouseDown:
        // XTest presses a button wherever the pointer is, so the motion has to come before it.
        inputs.push_back({XCB_MOTION_NOTIFY, 0, at});
        inputs.push_back({XCB_BUTTON_PRESS, buttonOf(event.type()), at});
        break;
    case InputEventType::leftMouseUp:
    case InputEventType::rightMouseUp:
    case InputEventType::otherMouseUp:
        inputs.push_back({XCB_MOTION_NOTIFY, 0, at});
        inputs.push_back({XCB_BUTTON_RELEASE, buttonOf(event.type()), at});
        break;
    case InputEventType::mouseMoved:
    case InputEventType::leftMouseDragged:
    case InputEventType::rightMouseDragged:
    case InputEventType::otherMouseDragged: inputs.push_back({XCB_MOTION_NOTIFY, 0, at}); break;
    case InputEventType::scrollWheel:
        wheel(inputs, event.integerValueField(InputEventField::scrollWheelEventDeltaAxis1), 4, 5, at);
        wheel(inputs, event.integerValueField(InputEventField::scrollWheelEventDeltaAxis2), 6, 7, at);
        break;
    default: break;
    }
    return inputs;
}

} // namespace platform
