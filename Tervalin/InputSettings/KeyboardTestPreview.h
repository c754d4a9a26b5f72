// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Input/KeyboardEventSnapshot.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervalin::input_settings {

// The frontmost application the test field previews under: not our own
// identifier (the remapper leaves our windows alone) and never given a
// profile, so the preview is what an ordinary application would receive.
inline constexpr std::string_view keyboardTestIdentifier = "com.caldremon.tervalin.keyboard-test";

// What the "Try it" card shows of the last key press it caught.
struct KeyboardTestPreview {
    std::optional<vantrel::core::KeyboardEventSnapshot> latestInput;
    std::optional<vantrel::core::KeyboardEventSnapshot> latestOutput;

    // Records a key-down with these event flags (InputEventFlags bits; only
    // the five modifiers count) and what the remapper makes of it under
    // `config`, with the kill switch not engaged.
    void record(std::uint16_t keyCode, std::uint64_t modifierFlags, const vantrel::core::VantrelConfig& config);

    // "Waiting for shortcut", Caught "Copy", "Caught remap", "Passed through".
    std::string statusText() const;
    // The caps of the input; "⌃" "C" before the first press.
    std::vector<std::string> inputKeys() const;
    // "just now" once a press was caught, else "listening" while the field
    // has focus, else "click to try".
    std::string_view caption(bool focused) const;
};

// The title of the Control chord whose letter the press is, whatever else
// is held and whatever the configuration says; none without Control.
std::optional<std::string> caughtChordTitle(const vantrel::core::KeyboardEventSnapshot& snapshot);

} // namespace tervalin::input_settings
