// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/KeyboardHotKey.h"
#include "VantrelCore/Config/KeyboardModifiers.h"
#include "VantrelCore/Config/LauncherConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::core {

// The key-cap texts with which the settings panels and recorder sheets show
// keys, modifiers and hot keys.

// The key's label, as a PC keyboard prints it: the US layout's character on
// a letter, digit or punctuation key ("A", "5", "["), else the key's name
// ("Return", "Backspace", "Esc", "F5", "PrtSc", "Page Up", "Num 7",
// "Super"). A code that no key has shows as its number in decimal ("52").
std::string displayKey(std::uint16_t keyCode);

// displayKey's two kinds of key. The name of a key that is named rather
// than lettered; none for the letter, digit and punctuation keys, whose
// caps differ from layout to layout, and for codes no key has.
std::optional<std::string> namedKey(std::uint16_t keyCode);
// The US layout's character on a letter, digit or punctuation key; none
// for every other code.
std::optional<std::string> letteredKey(std::uint16_t keyCode);

// One cap per member that is set, always in the order Ctrl Alt Shift Super
// Fn, whatever the order the members were added in; bits outside the five
// show nothing.
std::vector<std::string> displayKeys(KeyboardModifiers modifiers);

// The modifiers' caps followed by the key's.
std::vector<std::string> displayKeys(const KeyboardHotKey& hotKey);

// The launcher's trigger: its hot key in `hotKey` mode, otherwise its
// trigger modifier alone.
std::vector<std::string> triggerDisplayKeys(const LauncherConfig& launcher);

// Caps as a chord is written in a line of text or a menu: joined by "+"
// ("Ctrl+Shift+Esc", "Alt+Super+Space").
std::string chordText(const std::vector<std::string>& caps);

} // namespace vantrel::core
