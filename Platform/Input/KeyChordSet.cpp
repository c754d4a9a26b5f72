// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/KeyChordSet.h"

#include <algorithm>
#include <bit>

namespace platform {

namespace {

// Keeps a set of chords as one 16-bit word per key code, in which bit n stands for modifier
// combination n. A modifier's position in this array is its bit in n, so Shift with Command is 1 +
// 8 = 9, and add() sets bit 9 of the key's word. Reordering the array would change the numbering
// that combinationFlags() and combinations() hand to callers.
constexpr std::array<std::uint64_t, 4> combinationBits{InputEventFlags::shift, InputEventFlags::control,
                                                       InputEventFlags::alternate, InputEventFlags::command};

} // namespace

KeyChordSet KeyChordSet::everything()
{
    KeyChordSet set;
    // All 16 combinations for each of the 256 keys, so size() gives 4096.
    set.combinations_.fill(0xFFFF);
    return set;
}

unsigned KeyChordSet::combinationIndex(std::uint64_t flags)
{
    unsigned index = 0;
    for (unsigned bit = 0; bit < combinationBits.size(); ++bit) {
        if ((flags & combinationBits[bit]) != 0)
            index |= 1u << bit;
    }
    return index;
}

std::uint64_t KeyChordSet::combinationFlags(unsigned index)
{
    std::uint64_t flags = 0;
    for (unsigned bit = 0; bit < combinationBits.size(); ++bit) {
        if ((index & (1u << bit)) != 0)
            flags |= combinationBits[bit];
    }
    return flags;
}

void KeyChordSet::add(std::uint16_t keyCode, std::uint64_t flags)
{
    // Key codes from 256 on are dropped silently, which keeps the index inside the array.
    if (keyCode < keyCount)
        combinations_[keyCode] = static_cast<std::uint16_t>(combinations_[keyCode] | (1u << combinationIndex(flags)));
}

bool KeyChordSet::contains(std::uint16_t keyCode, std::uint64_t flags) const
{
    return keyCode < keyCount && (combinations_[keyCode] & (1u << combinationIndex(flags))) != 0;
}

bool KeyChordSet::empty() const
{
    return std::all_of(combinations_.begin(), combinations_.end(), [](std::uint16_t bits) { return bits == 0; });
}

std::size_t KeyChordSet::size() const
{
    std::size_t count = 0;
    for (auto bits : combinations_)
        count += static_cast<std::size_t>(std::popcount(bits));
    return count;
}

std::uint16_t KeyChordSet::combinations(std::uint16_t keyCode) const
{
    return keyCode < keyCount ? combinations_[keyCode] : 0;
}

} // namespace platform
