// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/KeyChordSet.h"

#include <cstdint>

namespace platform {

// Calls `visit(keyCode, flags)` for every chord of the set, by key code.
template <typename Visit>
void forEachChord(const KeyChordSet& chords, Visit&& visit)
{
    for (std::uint16_t keyCode = 0; keyCode < KeyChordSet::keyCount; ++keyCode) {
        const std::uint16_t combinations = chords.combinations(keyCode);
        for (unsigned combination = 0; combination < KeyChordSet::combinationCount; ++combination) {
            if ((combinations & (1u << combination)) != 0)
                visit(keyCode, KeyChordSet::combinationFlags(combination));
        }
    }
}

// The chords in both sets.
inline KeyChordSet commonChords(const KeyChordSet& first, const KeyChordSet& second)
{
    KeyChordSet common;
    forEachChord(first, [&](std::uint16_t keyCode, std::uint64_t flags) {
        if (second.contains(keyCode, flags))
            common.add(keyCode, flags);
    });
    return common;
}

// The chords of `chords` that `taken` lacks.
inline KeyChordSet chordsWithout(const KeyChordSet& chords, const KeyChordSet& taken)
{
    KeyChordSet left;
    forEachChord(chords, [&](std::uint16_t keyCode, std::uint64_t flags) {
        if (!taken.contains(keyCode, flags))
            left.add(keyCode, flags);
    });
    return left;
}

// Adds every chord of `chords` to `into`.
inline void addChords(KeyChordSet& into, const KeyChordSet& chords)
{
    forEachChord(chords, [&](std::uint16_t keyCode, std::uint64_t flags) { into.add(keyCode, flags); });
}

} // namespace platform
