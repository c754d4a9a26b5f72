// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace platform {

// The flag bits of an input event: the modifier keys held when it happened
// and a few facts about its key.
struct InputEventFlags {
    InputEventFlags() = delete;

    static constexpr std::uint64_t nonCoalesced = 0x100;
    static constexpr std::uint64_t alphaShift = 0x10000; // caps lock
    static constexpr std::uint64_t shift = 0x20000;
    static constexpr std::uint64_t control = 0x40000;
    static constexpr std::uint64_t alternate = 0x80000; // option
    static constexpr std::uint64_t command = 0x100000;
    static constexpr std::uint64_t numericPad = 0x200000;
    static constexpr std::uint64_t help = 0x400000;
    static constexpr std::uint64_t secondaryFn = 0x800000; // fn

    // The bits that stand for held modifier keys.
    static constexpr std::uint64_t modifierKeys = alphaShift | shift | control | alternate | command | secondaryFn;
};

} // namespace platform
