// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/KeyboardEventFlags.h"

#include <array>
#include <utility>

namespace vantrel::core {

namespace {

// Converts between an event's 64-bit flags and the five keyboard modifiers by walking this one
// table in either direction. Since both directions share the pairs, a round trip keeps these five
// and loses every other flag bit. A modifier that has no row here is dropped both ways.
constexpr std::array<std::pair<KeyboardModifiers, std::uint64_t>, 5> masks{{
    {KeyboardModifiers::shift(), KeyboardEventFlags::shift},
    {KeyboardModifiers::control(), KeyboardEventFlags::control},
    {KeyboardModifiers::option(), KeyboardEventFlags::option},
    {KeyboardModifiers::command(), KeyboardEventFlags::command},
    {KeyboardModifiers::function(), KeyboardEventFlags::function},
}};

} // namespace

KeyboardModifiers KeyboardEventFlags::toModifiers(std::uint64_t flags)
{
    KeyboardModifiers result;
    for (const auto& [member, mask] : masks) {
        // Flags of 0x120000 contain 0x100000 and 0x20000, so they give command and shift.
        if ((flags & mask) != 0)
            result.insert(member);
    }
    return result;
}

std::uint64_t KeyboardEventFlags::fromModifiers(KeyboardModifiers modifiers)
{
    std::uint64_t result = 0;
    for (const auto& [member, mask] : masks) {
        if (modifiers.contains(member))
            result |= mask;
    }
    return result;
}

} // namespace vantrel::core
