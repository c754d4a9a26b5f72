// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/KeyboardConfig.h"
#include "VantrelCore/Input/EffectiveKeyboardProfile.h"
#include "VantrelCore/Input/KeyboardChordSet.h"

#include <optional>
#include <string>

namespace vantrel::core {

// The frontmost application's keyboard profile as the per-key paths need it:
// the same answer as resolveKeyboardProfile, with the chords as a bit set, so
// that resolving it for every key event costs no allocation.
struct KeyboardRemapProfile {
    KeyboardMode mode = KeyboardMode::smart;
    AppKeyboardPolicy policy = AppKeyboardPolicy::windows;
    KeyboardChordSet enabledChords;

    // Neither mode off nor an application left to itself.
    bool remaps() const { return mode != KeyboardMode::off && policy != AppKeyboardPolicy::native; }

    EffectiveKeyboardProfile toEffectiveProfile() const { return {mode, policy, enabledChords.toSet()}; }

    bool operator==(const KeyboardRemapProfile&) const = default;
};

// The rules of resolveKeyboardProfile, which is built on this.
KeyboardRemapProfile resolveKeyboardRemapProfile(const KeyboardConfig& config,
                                                 const std::optional<std::string>& frontmostBundleID);

} // namespace vantrel::core
