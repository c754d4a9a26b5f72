// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11ModifierFlags.h"

#include "Platform/Input/InputEventFlags.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// Translates between X modifier bits and event flags through one table, so both directions agree
// on the pairs. Bits outside the table are dropped, and Lock is carried over to a flag but not
// back.
constexpr std::array<std::pair<std::uint32_t, std::uint64_t>, 5> correspondence{{
    {X11ModifierMask::shift, InputEventFlags::shift},
    {X11ModifierMask::lock, InputEventFlags::alphaShift},
    {X11ModifierMask::control, InputEventFlags::control},
    {X11ModifierMask::mod1, InputEventFlags::alternate},
    {X11ModifierMask::mod4, InputEventFlags::command},
}};

} // namespace

std::uint64_t flagsForX11Modifiers(std::uint32_t modifiers)
{
    std::uint64_t flags = 0;
    // 0x45 (Shift, Control, Mod4) gives the shift, control and command flags; 0x10 alone gives 0.
    for (const auto& [mask, flag] : correspondence) {
        if ((modifiers & mask) != 0)
            flags |= flag;
    }
    return flags;
}

std::uint32_t x11ModifiersForFlags(std::uint64_t flags)
{
    std::uint32_t modifiers = 0;
    for (const auto& [mask, flag] : correspondence) {
        if (mask != X11ModifierMask::lock && (flags & flag) != 0)
            modifiers |= mask;
    }
    return modifiers;
}

} // namespace platform
