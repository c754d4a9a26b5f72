// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/InputEvent.h"

namespace platform {

namespace {

// Where each field lives in the event's compact table; -1 for fields the
// record does not keep.
constexpr int slotOf(InputEventField field) noexcept
{
    // Slots 0 to 9 fill the array of fieldCount (10) entries exactly. A new field needs a slot of
    // its own and a larger fieldCount, or it would share another field's storage or index past the
    // end.
    switch (field) {
    case InputEventField::keyboardEventAutorepeat: return 0;
    case InputEventField::keyboardEventKeycode: return 1;
    case InputEventField::scrollWheelEventDeltaAxis1: return 2;
    case InputEventField::scrollWheelEventDeltaAxis2: return 3;
    case InputEventField::eventSourceUserData: return 4;
    case InputEventField::scrollWheelEventIsContinuous: return 5;
    case InputEventField::scrollWheelEventFixedPtDeltaAxis1: return 6;
    case InputEventField::scrollWheelEventFixedPtDeltaAxis2: return 7;
    case InputEventField::scrollWheelEventPointDeltaAxis1: return 8;
    case InputEventField::scrollWheelEventPointDeltaAxis2: return 9;
    }
    // Reached by a value that matches no case; reads then give 0 and writes do nothing.
    return -1;
}

} // namespace

InputEvent InputEvent::keyboard(std::uint16_t keyCode, bool keyDown, std::uint64_t flags)
{
    InputEvent event(keyDown ? InputEventType::keyDown : InputEventType::keyUp);
    // The key code is widened to 64 bits and lands in slot 1; the autorepeat field stays 0 unless
    // the caller sets it.
    event.setIntegerValueField(InputEventField::keyboardEventKeycode, keyCode);
    event.setFlags(flags);
    return event;
}

InputEvent InputEvent::mouse(InputEventType type, InputPoint location, std::uint64_t flags)
{
    // The type is taken as given, without a check that it is a pointer event.
    InputEvent event(type);
    event.setLocation(location);
    event.setFlags(flags);
    return event;
}

InputEvent InputEvent::systemDefined(std::int16_t subtype, std::int64_t data1, std::uint64_t flags)
{
    InputEvent event(InputEventType::systemDefined);
    // Subtype and data have no setters, so they are fixed here.
    event.subtype_ = subtype;
    event.data1_ = data1;
    event.setFlags(flags);
    return event;
}

std::int64_t InputEvent::integerValueField(InputEventField field) const noexcept
{
    const int slot = slotOf(field);
    // The sign is tested before the cast, since -1 as std::size_t would be a huge index.
    return slot < 0 ? 0 : fields_[static_cast<std::size_t>(slot)];
}

void InputEvent::setIntegerValueField(InputEventField field, std::int64_t value) noexcept
{
    const int slot = slotOf(field);
    if (slot >= 0)
        fields_[static_cast<std::size_t>(slot)] = value;
}

} // namespace platform
