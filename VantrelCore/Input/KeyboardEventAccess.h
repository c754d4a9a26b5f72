// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Input/KeyboardEventSnapshot.h"

#include "Platform/Input/InputEvent.h"

#include <optional>

namespace vantrel::core {

// The bridge between a platform key event and its snapshot.

// keyDown for a key-down event, keyUp for a key-up, nothing for every other
// type.
std::optional<KeyboardEventPhase> keyboardEventPhase(platform::InputEventType type);

// The event's key code (its key-code field, cut to 16 bits) and the five
// modifier bits of its flags, with the phase the caller says it has; the
// event's type is not read.
KeyboardEventSnapshot keyboardEventSnapshot(const platform::InputEvent& event, KeyboardEventPhase phase);

// Writes the key code into the key-code field and the modifiers as the
// event's whole flags, so caps lock and every other flag bit are cleared.
// The event's type is never changed.
void applyKeyboardEventSnapshot(platform::InputEvent& event, const KeyboardEventSnapshot& snapshot);

} // namespace vantrel::core
