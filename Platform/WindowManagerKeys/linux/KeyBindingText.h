// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// A chord as a window manager's settings write it, in our terms: the
// virtual key code of its key and the event flags of its modifiers (Shift,
// Control, Option for Alt, Command for Super).
struct BoundChord {
    std::uint16_t keyCode = 0;
    std::uint64_t flags = 0;

    friend bool operator==(const BoundChord&, const BoundChord&) = default;
};

// A GTK accelerator as GNOME and Xfce keep them: "<Alt>Tab",
// "<Shift><Super>Left", "<Primary>w". Modifier names ignore case. None for
// an empty text, an unknown modifier, a key no keyboard position carries, or
// a chord with a modifier we never take (Hyper, Mod2, Mod3, Mod5).
std::optional<BoundChord> parseAccelerator(std::string_view text);

// An openbox key binding's key: "A-Tab", "S-A-Tab", "W-Left", "C-A-Delete";
// of a chain ("C-a b") its first key, the one openbox holds.
std::optional<BoundChord> parseOpenboxKey(std::string_view text);

// The virtual key code of the position that carries a key symbol on the
// US layout ("Tab" 48, "Left" 123, "z" and "Z" 6); keypad keys are their
// own positions ("KP_Left" is the keypad's 4).
std::optional<std::uint16_t> virtualKeyForKeysymName(std::string_view name);

} // namespace platform
