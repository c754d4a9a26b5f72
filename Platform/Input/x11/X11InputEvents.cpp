// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11InputEvents.h"

#include "Platform/Input/MediaKeyEvent.h"
#include "Platform/Input/x11/X11ModifierFlags.h"

namespace platform {

namespace {

// What one wheel click scrolls, in points, as a classic mouse wheel does.
constexpr std::int64_t pointsPerLine = 10;

// Gives the same movement in three units, so that a reader of any one of them sees it: lines,
// points and 16.16 fixed point. One line down is -1, -10 and -65536.
InputEvent scrollLine(std::int64_t vertical, std::int64_t horizontal, InputPoint location, std::uint64_t flags)
{
    InputEvent event = InputEvent::mouse(InputEventType::scrollWheel, location, flags);
    event.setIntegerValueField(InputEventField::scrollWheelEventDeltaAxis1, vertical);
    event.setIntegerValueField(InputEventField::scrollWheelEventDeltaAxis2, horizontal);
    event.setIntegerValueField(InputEventField::scrollWheelEventPointDeltaAxis1, vertical * pointsPerLine);
    event.setIntegerValueField(InputEventField::scrollWheelEventPointDeltaAxis2, horizontal * pointsPerLine);
    event.setIntegerValueField(InputEventField::scrollWheelEventFixedPtDeltaAxis1, vertical * 65536);
    event.setIntegerValueField(InputEventField::scrollWheelEventFixedPtDeltaAxis2, horizontal * 65536);
    return event;
}

} // namespace

// The kinds are tried in order: modifier, media key, ordinary key. A keycode that is none of them
// gives no event.
std::optional<InputEvent> x11KeyEvent(const X11Keymap& keymap, xcb_keycode_t keycode, bool press,
                                      std::uint32_t modifiersBefore, std::uint32_t modifiersAfter, bool repeat)
{
    if (keymap.modifierRole(keycode) != X11ModifierRole::none) {
        InputEvent event(InputEventType::flagsChanged);
        // A modifier's event carries the flags its own press or release has led to, so it takes
        // the state after; the other kinds carry the state they were struck in. Neither press nor
        // repeat is used here: only the flags tell down from up.
        event.setFlags(flagsForX11Modifiers(modifiersAfter));
        // A modifier without a virtual key still gives an event, with keycode 0, as its flags have
        // changed all the same.
        event.setIntegerValueField(InputEventField::keyboardEventKeycode, keymap.virtualKey(keycode).value_or(0));
        return event;
    }
    // Asked before the virtual key, so a keycode that has both counts as a media key.
    if (auto media = keymap.mediaKey(keycode)) {
        const MediaKeyEvent key{*media, press ? MediaKeyEvent::keyDownState : MediaKeyEvent::keyUpState, repeat};
        return key.event(flagsForX11Modifiers(modifiersBefore));
    }
    const auto virtualKey = keymap.virtualKey(keycode);
    if (!virtualKey)
        return std::nullopt;
    InputEvent event = InputEvent::keyboard(*virtualKey, press, flagsForX11Modifiers(modifiersBefore));
    event.setIntegerValueField(InputEventField::keyboardEventAutorepeat, repeat ? 1 : 0);
    return event;
}

std::optional<InputEvent> x11ButtonEvent(std::uint32_t button, bool press, InputPoint location,
                                         std::uint32_t modifiers)
{
    const std::uint64_t flags = flagsForX11Modifiers(modifiers);
    switch (button) {
    case 1:
        return InputEvent::mouse(press ? InputEventType::leftMouseDown : InputEventType::leftMouseUp, location, flags);
    case 3:
        return InputEvent::mouse(press ? InputEventType::rightMouseDown : InputEventType::rightMouseUp, location,
                                 flags);
    // X reports a wheel click as a press and a release of buttons 4 to 7. Only the press scrolls;
    // an event for the release too would scroll two lines for one click. Up and left are positive,
    // down and right negative.
    case 4: return press ? std::optional(scrollLine(1, 0, location, flags)) : std::nullopt;
    case 5: return press ? std::optional(scrollLine(-1, 0, location, flags)) : std::nullopt;
    case 6: return press ? std::optional(scrollLine(0, 1, location, flags)) : std::nullopt;
    case 7: return press ? std::optional(scrollLine(0, -1, location, flags)) : std::nullopt;
    // Every other button lands here, the middle one (2) and those from 8 up alike.
    default:
        return InputEvent::mouse(press ? InputEventType::otherMouseDown : InputEventType::otherMouseUp, location,
                                 flags);
    }
}

} // namespace platform
