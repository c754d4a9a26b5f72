// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/KeyboardConfig.h"

#include <cstdint>
#include <set>

namespace vantrel::core {

// A set of editing chords as one bit per chord: building, copying and
// testing it never allocates, which the per-key paths of the event tap rely
// on.
class KeyboardChordSet {
public:
    constexpr KeyboardChordSet() = default;

    static KeyboardChordSet of(const std::set<KeyboardChordID>& chords)
    {
        KeyboardChordSet set;
        for (KeyboardChordID chord : chords)
            set.insert(chord);
        return set;
    }

    constexpr bool contains(KeyboardChordID chord) const { return (bits_ & bit(chord)) != 0; }
    constexpr bool isEmpty() const { return bits_ == 0; }
    constexpr void insert(KeyboardChordID chord) { bits_ = static_cast<std::uint16_t>(bits_ | bit(chord)); }
    constexpr void erase(KeyboardChordID chord) { bits_ = static_cast<std::uint16_t>(bits_ & ~bit(chord)); }

    std::set<KeyboardChordID> toSet() const
    {
        std::set<KeyboardChordID> chords;
        for (KeyboardChordID chord : allCases<KeyboardChordID>())
            if (contains(chord))
                chords.insert(chord);
        return chords;
    }

    constexpr bool operator==(const KeyboardChordSet&) const = default;

private:
    static constexpr std::uint16_t bit(KeyboardChordID chord)
    {
        return static_cast<std::uint16_t>(1U << static_cast<unsigned>(chord));
    }

    std::uint16_t bits_ = 0;
};

} // namespace vantrel::core
