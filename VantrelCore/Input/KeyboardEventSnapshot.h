// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/EnumCases.h"
#include "VantrelCore/Config/KeyboardModifiers.h"

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <cstdint>

namespace vantrel::core {

enum class KeyboardEventPhase { keyDown, keyUp };

template <>
struct CaseNames<KeyboardEventPhase> {
    static constexpr std::array<EnumCase<KeyboardEventPhase>, 2> cases{{
        {KeyboardEventPhase::keyDown, "keyDown"},
        {KeyboardEventPhase::keyUp, "keyUp"},
    }};
};

// One key-down or key-up as a value: what the remapper and the hot-key
// matchers look at. Its JSON form has the keys "phase", "keyCode" and
// "modifiers" (the raw integer), all required.
struct KeyboardEventSnapshot {
    KeyboardEventPhase phase = KeyboardEventPhase::keyDown;
    std::uint16_t keyCode = 0;
    KeyboardModifiers modifiers;

    bool operator==(const KeyboardEventSnapshot&) const = default;
};

// Throws platform::json::DecodeError on a missing key, an unknown phase or a
// key code outside 0...65535.
KeyboardEventSnapshot decodeKeyboardEventSnapshot(const platform::json::Reader& reader);
platform::json::Value encode(const KeyboardEventSnapshot& snapshot);

} // namespace vantrel::core
