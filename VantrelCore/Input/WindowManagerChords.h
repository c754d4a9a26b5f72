// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Input/EffectiveConfig.h"

#include "Platform/Input/KeyChordSet.h"

#include <cstdint>
#include <string>

namespace vantrel::core {

// The chords that the switcher, the snap keys, the clipboard history and the
// launcher take for themselves under this configuration, which the desktop
// is to leave to us: Tab with Option (and with Command when the switcher
// captures it) while Alt+Tab drives our own switcher (with the desktop's
// style the window manager keeps them), and the tiling modifiers with the
// arrows, with Shift and Left or Right to move across displays, and with Z
// for Snap Layouts, each only while the feature that uses it is on (the
// same chords the input agent's Alt-Tab and snap stages start with; the
// keys of a running switcher session are not among them), neither while
// the window agent is away; the clipboard's hot key while the history is
// on; and, while the launcher opens on Command (Super) pressed alone, either
// Command key without modifiers. Empty while transforms are off.
platform::KeyChordSet windowManagerChords(const EffectiveConfig& cfg);

// A chord named as every chord Tervalin shows: "Alt+Tab", "Shift+Super+Left",
// "Super" for a Super key alone.
std::string windowManagerChordName(std::uint16_t keyCode, std::uint64_t flags);

} // namespace vantrel::core
