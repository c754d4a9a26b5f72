#pragma once

#include "VantrelCore/Config/KeyboardConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::core {

// The letter key of each editing chord, and how a chord is shown to the
// user: "Ctrl C" becomes "⌘ C" and is titled "Copy".

// The chord whose letter key has this code; none for every other key.
std::optional<KeyboardChordID> chordIDForKeyCode(std::uint16_t keyCode);

// ["Ctrl", letter]
std::vector<std::string> sourceKeys(KeyboardChordID id);
// ["⌘", letter]
std::vector<std::string> destinationKeys(KeyboardChordID id);
std::string actionTitle(KeyboardChordID id);

} // namespace vantrel::core
