// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/KeyboardEventAccess.h"

#include "VantrelCore/Input/KeyboardEventFlags.h"

namespace vantrel::core {

using platform::InputEventField;
using platform::InputEventType;

// Moves key data between platform events and snapshots. The phase is asked for first, and an empty
// answer is how the event forms of the remapper know to hand an event back untouched. Only then is
// a snapshot taken, and a changed one is written back into the same event.
std::optional<KeyboardEventPhase> keyboardEventPhase(InputEventType type)
{
    switch (type) {
    case InputEventType::keyDown: return KeyboardEventPhase::keyDown;
    case InputEventType::keyUp: return KeyboardEventPhase::keyUp;
    default: return std::nullopt;
    }
}

KeyboardEventSnapshot keyboardEventSnapshot(const platform::InputEvent& event, KeyboardEventPhase phase)
{
    // The cast keeps the low 16 bits, so a field value of 65537 would come out as key code 1.
    return {phase, static_cast<std::uint16_t>(event.integerValueField(InputEventField::keyboardEventKeycode)),
            KeyboardEventFlags::toModifiers(event.flags())};
}

void applyKeyboardEventSnapshot(platform::InputEvent& event, const KeyboardEventSnapshot& snapshot)
{
    event.setIntegerValueField(InputEventField::keyboardEventKeycode, snapshot.keyCode);
    event.setFlags(KeyboardEventFlags::fromModifiers(snapshot.modifiers));
}

} // namespace vantrel::core
