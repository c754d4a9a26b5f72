// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/KeyboardHotKey.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tervalin::input_settings {

// The chord on display in the kill-switch sheet and what speaks against it.
// Only saving stores anything, through the settings model.
struct KillSwitchCapture {
    vantrel::core::KeyboardHotKey hotKey;
    std::vector<vantrel::core::KeyboardHotKeyValidationIssue> issues;

    // Opens on the stored chord, with its validation.
    explicit KillSwitchCapture(const vantrel::core::KeyboardHotKey& stored);

    // A recorded key-down with these event flags (InputEventFlags bits; the
    // five modifiers count, Shift and Fn shown but not safe).
    void capture(std::uint16_t keyCode, std::uint64_t modifierFlags);
    void useDefault();

    bool canSave() const { return issues.empty(); }
    // "Ready to save." or the issues' texts joined by one space.
    std::string statusText() const;
};

} // namespace tervalin::input_settings
