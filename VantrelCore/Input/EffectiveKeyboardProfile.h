// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/KeyboardConfig.h"

#include <optional>
#include <set>
#include <string>

namespace vantrel::core {

// What the keyboard remapping does for one frontmost application: the mode
// in force, the policy the application gets and the chords remapped for it.
struct EffectiveKeyboardProfile {
    KeyboardMode mode = KeyboardMode::smart;
    AppKeyboardPolicy policy = AppKeyboardPolicy::windows;
    std::set<KeyboardChordID> enabledChords;

    bool isEnabled(KeyboardChordID chord) const { return enabledChords.contains(chord); }

    bool operator==(const EffectiveKeyboardProfile&) const = default;
};

// The first rule that applies decides: mode off remaps nothing; without a
// frontmost application the global chords apply; an application's own
// profile (exact bundle identifier) comes before the exclusion list; an
// excluded application gets nothing; everyone else the global chords. A
// custom profile starts from the global chords and applies its rules in
// order, a later rule for a chord overriding an earlier one.
EffectiveKeyboardProfile resolveKeyboardProfile(const KeyboardConfig& config,
                                                const std::optional<std::string>& frontmostBundleID);

} // namespace vantrel::core
