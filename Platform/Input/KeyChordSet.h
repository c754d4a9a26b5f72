// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/InputEventFlags.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

// A set of key chords: virtual key codes, each with the combinations of
// Shift, Control, Option and Command it is held with. Other flag bits (caps
// lock, fn, numeric pad) never tell two chords apart. A plain value.
class KeyChordSet {
public:
    static constexpr std::size_t keyCount = 256;
    static constexpr std::uint64_t chordModifiers =
        InputEventFlags::shift | InputEventFlags::control | InputEventFlags::alternate | InputEventFlags::command;
    static constexpr unsigned combinationCount = 16;

    // Every key code below keyCount with every combination.
    static KeyChordSet everything();

    void add(std::uint16_t keyCode, std::uint64_t flags);
    // False for key codes from keyCount on.
    bool contains(std::uint16_t keyCode, std::uint64_t flags) const;
    bool empty() const;
    // The number of chords.
    std::size_t size() const;

    // The flags of combination `index` (0 to 15): bit 0 Shift, 1 Control,
    // 2 Option, 3 Command.
    static std::uint64_t combinationFlags(unsigned index);
    // Bit n set when the set holds the key with combination n.
    std::uint16_t combinations(std::uint16_t keyCode) const;

    bool operator==(const KeyChordSet&) const = default;

private:
    static unsigned combinationIndex(std::uint64_t flags);

    std::array<std::uint16_t, keyCount> combinations_{};
};

} // namespace platform
