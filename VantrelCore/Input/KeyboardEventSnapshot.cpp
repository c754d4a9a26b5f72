// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/KeyboardEventSnapshot.h"

#include <limits>

namespace vantrel::core {

// Reads a key snapshot from JSON and writes it back under the same three keys, with the phase
// stored by its case name.
KeyboardEventSnapshot decodeKeyboardEventSnapshot(const platform::json::Reader& reader)
{
    reader.object();
    KeyboardEventSnapshot snapshot;
    snapshot.phase = decodeCase<KeyboardEventPhase>(reader.member("phase"));
    // The range is checked on the wide integer before the cast, so 65536 is rejected instead of
    // wrapping to key code 0.
    snapshot.keyCode =
        static_cast<std::uint16_t>(reader.member("keyCode").integer(0, std::numeric_limits<std::uint16_t>::max()));
    snapshot.modifiers = {reader.member("modifiers").integer()};
    return snapshot;
}

platform::json::Value encode(const KeyboardEventSnapshot& snapshot)
{
    return platform::json::Object{
        {"phase", encodeCase(snapshot.phase)},
        {"keyCode", static_cast<std::int64_t>(snapshot.keyCode)},
        {"modifiers", snapshot.modifiers.rawValue},
    };
}

} // namespace vantrel::core
