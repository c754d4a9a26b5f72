// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/KeyboardConfig.h"

#include "Platform/Input/ShortcutConvention.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::core {

// The letter key of each editing chord, and how a chord is shown to the
// user: "Ctrl C", titled "Copy", reaches a Linux application as "Ctrl C".

// The chord whose letter key has this code; none for every other key.
std::optional<KeyboardChordID> chordIDForKeyCode(std::uint16_t keyCode);

// ["Ctrl", letter]
std::vector<std::string> sourceKeys(KeyboardChordID id);
// What the smart rule delivers for it on a desktop of this convention:
// ["Ctrl", letter] where Control is the shortcut key, else the Command
// key's ["Super", letter].
std::vector<std::string> destinationKeys(KeyboardChordID id, platform::ShortcutConvention shortcuts =
                                                                 platform::desktopShortcutConvention);
std::string actionTitle(KeyboardChordID id);

} // namespace vantrel::core
