// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/KeyboardChordKeys.h"

#include "VantrelCore/Input/KeyCode.h"

#include <array>

namespace vantrel::core {

namespace {

// Ties each editing chord to its letter key and its display texts through one constant table.
// Lookups scan it either way: from a key code to a chord, or from a chord to the row that supplies
// its key caps and title.
struct Chord {
    KeyboardChordID id;
    std::uint16_t keyCode;
    const char* letter;
    const char* title;
};

// Keep the array size in step with the rows: a size above their number still compiles, but leaves
// zeroed rows whose letter and title are null.
constexpr std::array<Chord, 13> chordKeys{{
    {KeyboardChordID::copy, KeyCode::c, "C", "Copy"},
    {KeyboardChordID::paste, KeyCode::v, "V", "Paste"},
    {KeyboardChordID::cut, KeyCode::x, "X", "Cut"},
    {KeyboardChordID::undo, KeyCode::z, "Z", "Undo"},
    {KeyboardChordID::redo, KeyCode::y, "Y", "Redo"},
    {KeyboardChordID::selectAll, KeyCode::a, "A", "Select all"},
    {KeyboardChordID::save, KeyCode::s, "S", "Save"},
    {KeyboardChordID::find, KeyCode::f, "F", "Find"},
    {KeyboardChordID::print, KeyCode::p, "P", "Print"},
    {KeyboardChordID::closeWindow, KeyCode::w, "W", "Close window"},
    {KeyboardChordID::newTab, KeyCode::t, "T", "New tab"},
    {KeyboardChordID::newWindow, KeyCode::n, "N", "New window"},
    {KeyboardChordID::open, KeyCode::o, "O", "Open"},
}};

// Every case of the enumeration has its row.
const Chord& chordFor(KeyboardChordID id)
{
    for (const auto& chord : chordKeys) {
        if (chord.id == id)
            return chord;
    }
    // Reached only for an id without a row, which would then be shown as Copy.
    return chordKeys.front();
}

} // namespace

// Looks at the key code alone; whether Control is held is for the caller to check.
std::optional<KeyboardChordID> chordIDForKeyCode(std::uint16_t keyCode)
{
    for (const auto& chord : chordKeys) {
        if (chord.keyCode == keyCode)
            return chord.id;
    }
    return std::nullopt;
}

std::vector<std::string> sourceKeys(KeyboardChordID id) { return {"Ctrl", chordFor(id).letter}; }

std::vector<std::string> destinationKeys(KeyboardChordID id, platform::ShortcutConvention shortcuts)
{
    if (shortcuts == platform::ShortcutConvention::controlKey)
        return sourceKeys(id);
    return {"Super", chordFor(id).letter};
}

std::string actionTitle(KeyboardChordID id) { return chordFor(id).title; }

} // namespace vantrel::core
