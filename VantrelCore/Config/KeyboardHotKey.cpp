// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/KeyboardHotKey.h"

#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyboardEventSnapshot.h"

#include <limits>

namespace vantrel::core {

// Matches hot keys against keyboard events and converts them to and from JSON.
bool KeyboardHotKey::matches(const KeyboardEventSnapshot& snapshot) const
{
    return snapshot.keyCode == keyCode && snapshot.modifiers == modifiers;
}

KeyboardHotKey decodeKeyboardHotKey(const platform::json::Reader& reader)
{
    reader.object();
    // The range is checked on the wide integer, before the casts below; otherwise 65536 would wrap
    // to key code 0.
    auto keyCode = reader.member("keyCode").integer(0, std::numeric_limits<std::uint16_t>::max());
    auto modifiers = reader.member("modifiers").integer();
    // Translating on load means the next save writes the translated code, not the one read.
    return {static_cast<std::uint16_t>(keyCodeOfStoredCode(static_cast<std::uint32_t>(keyCode))), {modifiers}};
}

platform::json::Value encode(const KeyboardHotKey& hotKey)
{
    return platform::json::Object{
        {"keyCode", static_cast<std::int64_t>(hotKey.keyCode)},
        {"modifiers", hotKey.modifiers.rawValue},
    };
}

} // namespace vantrel::core
