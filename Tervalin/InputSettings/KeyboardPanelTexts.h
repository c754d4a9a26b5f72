// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/KeyboardConfig.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tervalin::input_settings {

// The keyboard panel's one-line status: the exception count in smart mode
// ("1 app exception", "0 app exceptions"), else what the mode does.
std::string keyboardHeaderStatus(vantrel::core::KeyboardMode mode, std::size_t exceptionCount);

// The chords the panel's Shortcuts card offers, in its order; the others
// are edited per application only.
inline constexpr std::array<vantrel::core::KeyboardChordID, 6> shortcutCardChords{
    vantrel::core::KeyboardChordID::copy, vantrel::core::KeyboardChordID::paste,
    vantrel::core::KeyboardChordID::undo, vantrel::core::KeyboardChordID::save,
    vantrel::core::KeyboardChordID::find, vantrel::core::KeyboardChordID::newTab};

// The first global rule of the chord decides; a chord without one is on.
bool globalChordEnabled(const vantrel::core::KeyboardConfig& keyboard, vantrel::core::KeyboardChordID chord);

// The chord as one application's custom rules see it: the application's own
// rule, else the global rule, else on.
bool appChordEnabled(const vantrel::core::KeyboardConfig& keyboard, const std::string& bundleID,
                     vantrel::core::KeyboardChordID chord);

// What the mode selector says under its segments.
std::string_view keyboardModeTitle(vantrel::core::KeyboardMode mode);
std::string_view keyboardModeExplanation(vantrel::core::KeyboardMode mode);
// The run of the smart explanation set in semibold.
inline constexpr std::string_view recommendedRun = "Recommended.";

// What the policy menu calls each policy.
std::string_view keyboardPolicyTitle(vantrel::core::AppKeyboardPolicy policy);

} // namespace tervalin::input_settings
