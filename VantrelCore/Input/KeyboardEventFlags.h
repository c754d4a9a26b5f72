// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/KeyboardModifiers.h"

#include <cstdint>

namespace vantrel::core {

// The modifier bits of an input event's flags. Events carry more bits than
// these five (caps lock, numeric pad, help, non-coalesced); the keyboard
// logic ignores them.
struct KeyboardEventFlags {
    KeyboardEventFlags() = delete;

    static constexpr std::uint64_t shift = 0x20000;
    static constexpr std::uint64_t control = 0x40000;
    static constexpr std::uint64_t option = 0x80000;
    static constexpr std::uint64_t command = 0x100000;
    static constexpr std::uint64_t function = 0x800000;

    // The members whose mask is set in `flags`; every other bit is dropped.
    static KeyboardModifiers toModifiers(std::uint64_t flags);
    // Exactly the masks of the five members set in `modifiers`; raw bits
    // outside them produce nothing.
    static std::uint64_t fromModifiers(KeyboardModifiers modifiers);
};

} // namespace vantrel::core
