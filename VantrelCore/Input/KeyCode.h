// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace vantrel::core {

// The virtual key codes that the keyboard logic names: key positions of the
// ANSI layout, whatever character the user's layout puts there.
struct KeyCode {
    KeyCode() = delete;

    static constexpr std::uint16_t a = 0;
    static constexpr std::uint16_t s = 1;
    static constexpr std::uint16_t f = 3;
    static constexpr std::uint16_t g = 5;
    static constexpr std::uint16_t z = 6;
    static constexpr std::uint16_t x = 7;
    static constexpr std::uint16_t c = 8;
    static constexpr std::uint16_t v = 9;
    static constexpr std::uint16_t w = 13;
    static constexpr std::uint16_t y = 16;
    static constexpr std::uint16_t t = 17;
    static constexpr std::uint16_t l = 37;
    static constexpr std::uint16_t o = 31;
    static constexpr std::uint16_t p = 35;
    static constexpr std::uint16_t returnKey = 36;
    static constexpr std::uint16_t n = 45;
    static constexpr std::uint16_t tab = 48;
    static constexpr std::uint16_t space = 49;
    // Backspace: deletes to the left.
    static constexpr std::uint16_t deleteKey = 51;
    static constexpr std::uint16_t escape = 53;
    static constexpr std::uint16_t home = 115;
    static constexpr std::uint16_t pageUp = 116;
    // Deletes to the right.
    static constexpr std::uint16_t forwardDelete = 117;
    static constexpr std::uint16_t f2 = 120;
    static constexpr std::uint16_t end = 119;
    static constexpr std::uint16_t pageDown = 121;
    static constexpr std::uint16_t leftArrow = 123;
    static constexpr std::uint16_t rightArrow = 124;
    static constexpr std::uint16_t downArrow = 125;
    static constexpr std::uint16_t upArrow = 126;
    // Print Screen, Scroll Lock and Pause sit where the keyboards these
    // codes come from have F13, F14 and F15, and have those keys' codes.
    static constexpr std::uint16_t printScreen = 105;
    static constexpr std::uint16_t scrollLock = 107;
    static constexpr std::uint16_t pause = 113;
    static constexpr std::uint16_t insert = 114;
    // The keys of a PC keyboard that those keyboards lack have codes above
    // the last of theirs, 127: F13 130, F21 to F24 131 to 134, F14 135 and
    // F15 136. 128 and 129 are no key's (see keyCodeOfStoredCode).
    static constexpr std::uint16_t f13 = 130;
    static constexpr std::uint16_t f21 = 131;
    static constexpr std::uint16_t f14 = 135;
    static constexpr std::uint16_t f15 = 136;
    // The Command keys, Super on a PC keyboard.
    static constexpr std::uint16_t leftCommand = 55;
    static constexpr std::uint16_t rightCommand = 54;
};

// The key a code read from a stored shortcut names. One version recorded
// Scroll Lock and Pause as 128 and 129: those are Scroll Lock and Pause,
// which have their codes of before again. Every other code is its key.
constexpr std::uint32_t keyCodeOfStoredCode(std::uint32_t code)
{
    switch (code) {
    case 128: return KeyCode::scrollLock;
    case 129: return KeyCode::pause;
    default: return code;
    }
}

} // namespace vantrel::core
