// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The virtual key code of a physical key, named as XKB names key positions
// ("AC01" is the key right of Caps Lock, whatever the layout prints on it).
// Virtual key codes are positions of the ANSI layout too, so the two meet
// without looking at the layout. The table, row by row:
//
//   TLDE 50, AE01-AE12 18 19 20 21 23 22 26 28 25 29 27 24, BKSP 51
//   TAB 48, AD01-AD12 12 13 14 15 17 16 32 34 31 35 33 30, BKSL 42
//   CAPS 57, AC01-AC11 0 1 2 3 5 4 38 40 37 41 39, RTRN 36
//   LFSH 56, LSGT 10, AB01-AB10 6 7 8 9 11 45 46 43 47 44, RTSH 60
//   LCTL 59, LWIN 55, LALT 58, SPCE 49, RALT 61, RWIN 54, COMP 110, RCTL 62
//   ESC 53, FK01-FK12 122 120 99 118 96 97 98 100 101 109 103 111,
//   PRSC 105, SCLK 107, PAUS 113,
//   FK13-FK24 130 135 136 106 64 79 80 90 131 132 133 134
//   INS 114, HOME 115, PGUP 116, DELE 117, END 119, PGDN 121,
//   LEFT 123, RGHT 124, DOWN 125, UP 126
//   keypad: KP0-KP9 82 83 84 85 86 87 88 89 91 92, KPDL 65, KPMU 67,
//   KPAD 69, NMLK 71, KPDV 75, KPEN 76, KPSU 78, KPEQ 81
//
// Print Screen, Scroll Lock and Pause have the codes of the keys in their
// places on the keyboards whose codes these are, F13, F14 and F15; a PC
// keyboard's own F13 to F15 and F21 to F24, which those keyboards lack,
// have codes from 130 on.
std::optional<std::uint16_t> virtualKeyForKeyName(std::string_view name);

// The key name to press for a virtual key code: the first position of the
// table that has it.
std::optional<std::string_view> keyNameForVirtualKey(std::uint16_t keyCode);

// The key an event names with these flags on an X11 keyboard, which has no
// fn: with fn, an arrow is the key of the fn layer, a key of its own here
// (Up is Page Up, Down Page Down, Left Home, Right End); any other key is
// itself.
std::uint16_t keyWithoutFn(std::uint16_t keyCode, std::uint64_t flags);

} // namespace platform
