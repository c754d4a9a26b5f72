// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace platform {

// The core X modifier bits the input backend reads and writes.
struct X11ModifierMask {
    X11ModifierMask() = delete;
    static constexpr std::uint32_t shift = 0x01;
    static constexpr std::uint32_t lock = 0x02;
    static constexpr std::uint32_t control = 0x04;
    static constexpr std::uint32_t mod1 = 0x08; // Alt
    static constexpr std::uint32_t mod4 = 0x40; // Super
};

// The event flags of an X modifier state: Shift, Lock (caps lock), Control,
// Mod1 (Alt, the Option key) and Mod4 (Super, the Command key). Other bits
// (Num Lock, AltGr) have no flag.
std::uint64_t flagsForX11Modifiers(std::uint32_t modifiers);
// The X modifier bits of the Shift, Control, Option and Command flags.
std::uint32_t x11ModifiersForFlags(std::uint64_t flags);

} // namespace platform
