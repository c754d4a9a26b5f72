// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/InputEventFlags.h"
#include "Platform/WindowManagerKeys/ChordSets.h"
#include "Platform/WindowManagerKeys/WindowManagerKeys.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

namespace platform {

// How GoogleTest shows a setting when a comparison fails.
inline void PrintTo(const WindowManagerKeySetting& setting, std::ostream* out)
{
    *out << "{" << setting.place << ", " << setting.value.value_or("(none)") << ", "
         << setting.withoutChords.value_or("(none)") << ", binds";
    forEachChord(setting.chords, [&](std::uint16_t keyCode, std::uint64_t flags) { *out << " " << keyCode << "/" << flags; });
    *out << "}";
}

namespace testing {

// The chords given as key code and flags.
inline KeyChordSet chordsOf(std::initializer_list<std::pair<std::uint16_t, std::uint64_t>> list)
{
    KeyChordSet chords;
    for (const auto& [keyCode, flags] : list)
        chords.add(keyCode, flags);
    return chords;
}

// The chords Windows mode takes by default, as the window managers'
// settings are asked about them: Alt+Tab and Alt+Shift+Tab, Super with the
// arrows, Super+Shift+Left.
inline KeyChordSet switcherAndSnapKeys()
{
    KeyChordSet chords;
    chords.add(48, InputEventFlags::alternate);
    chords.add(48, InputEventFlags::alternate | InputEventFlags::shift);
    for (std::uint16_t arrow : {123, 124, 125, 126})
        chords.add(arrow, InputEventFlags::command);
    chords.add(123, InputEventFlags::command | InputEventFlags::shift);
    return chords;
}

inline std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace testing
} // namespace platform
