// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace vantrel::core {

// The modifier set of every stored hot key. Stored as its bare integer; bits
// outside the five named ones are kept and take part in comparisons.
struct KeyboardModifiers {
    std::int64_t rawValue = 0;

    static constexpr KeyboardModifiers shift() { return {1}; }
    static constexpr KeyboardModifiers control() { return {2}; }
    static constexpr KeyboardModifiers option() { return {4}; }
    static constexpr KeyboardModifiers command() { return {8}; }
    static constexpr KeyboardModifiers function() { return {16}; }

    constexpr bool isEmpty() const { return rawValue == 0; }
    // Every bit of `other` is set here.
    constexpr bool contains(KeyboardModifiers other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr bool isSupersetOf(KeyboardModifiers other) const { return contains(other); }
    constexpr bool isSubsetOf(KeyboardModifiers other) const { return other.contains(*this); }
    constexpr void insert(KeyboardModifiers other) { rawValue |= other.rawValue; }
    constexpr void remove(KeyboardModifiers other) { rawValue &= ~other.rawValue; }

    friend constexpr KeyboardModifiers operator|(KeyboardModifiers lhs, KeyboardModifiers rhs)
    {
        return {lhs.rawValue | rhs.rawValue};
    }
    friend constexpr KeyboardModifiers operator&(KeyboardModifiers lhs, KeyboardModifiers rhs)
    {
        return {lhs.rawValue & rhs.rawValue};
    }
    constexpr bool operator==(const KeyboardModifiers&) const = default;
};

} // namespace vantrel::core
