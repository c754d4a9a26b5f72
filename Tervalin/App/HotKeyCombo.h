// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tervalin::app {

// A keyboard shortcut the application owns itself (the clipboard list's, the
// task manager's): a virtual key code, the modifier flags in the input
// events' layout, and how the key is shown ("V", "F5", "Esc").
struct HotKeyCombo {
    static constexpr std::uint64_t shiftFlag = 0x20000;
    static constexpr std::uint64_t controlFlag = 0x40000;
    static constexpr std::uint64_t optionFlag = 0x80000;
    static constexpr std::uint64_t commandFlag = 0x100000;
    // The only flags a recorded shortcut keeps.
    static constexpr std::uint64_t recordedFlags = shiftFlag | controlFlag | optionFlag | commandFlag;

    std::uint32_t keyCode = 0;
    std::uint64_t modifierFlags = 0;
    std::string label;

    // The chord as every chord is shown: the modifiers' names in the order
    // Ctrl Alt Shift Super, then the key, joined by "+" ("Ctrl+Shift+Esc",
    // "Super+V"). A named key shows its name, whatever label it was stored
    // with; any other key its label.
    std::string displayString() const;

    // How a key is labelled: the name of a named key ("F5", "Backspace",
    // "Page Up", "Num 7"), else the characters the key types without
    // modifiers, uppercased, when they begin with a letter, a digit, a
    // punctuation mark or a symbol, else the US layout's cap of a letter,
    // digit or punctuation key, else "Key " and the code.
    static std::string keyLabel(std::uint32_t keyCode, std::optional<std::string_view> charactersIgnoringModifiers);

    bool operator==(const HotKeyCombo&) const = default;
};

// Control-Shift-Escape, the task manager's shortcut.
inline const HotKeyCombo taskManagerHotKey{53, HotKeyCombo::controlFlag | HotKeyCombo::shiftFlag, "Esc"};

// The JSON form {"keyCode", "modifierFlags", "label"}. Reading needs all
// three (throws platform::json::DecodeError naming the member) and ignores
// other members; a code an earlier version stored reads as the key it was
// recorded on (keyCodeOfStoredCode).
HotKeyCombo decodeHotKeyCombo(const platform::json::Reader& reader);
// The compact JSON text, its members in the order of the fields.
std::string encodeHotKeyComboData(const HotKeyCombo& combo);
// None when the text is not JSON or not a shortcut.
std::optional<HotKeyCombo> decodeHotKeyComboData(std::string_view data);

} // namespace tervalin::app
