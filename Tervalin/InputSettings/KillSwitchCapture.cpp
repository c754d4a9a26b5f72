// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/KillSwitchCapture.h"

#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "VantrelCore/Input/KillSwitchValidation.h"

namespace tervalin::input_settings {

using vantrel::core::KeyboardHotKey;
using vantrel::core::KeyboardHotKeyValidationIssue;

// Keeps a chord and its validation result in step. The constructor, capture() and useDefault()
// each set hotKey and validate it at once, so canSave() and statusText() can answer from issues
// alone. Both fields are public, so code that assigns hotKey directly has to refresh issues too.
KillSwitchCapture::KillSwitchCapture(const KeyboardHotKey& stored)
    : hotKey(stored), issues(vantrel::core::validateKillSwitch(stored))
{
}

void KillSwitchCapture::capture(std::uint16_t keyCode, std::uint64_t modifierFlags)
{
    hotKey = {keyCode, vantrel::core::KeyboardEventFlags::toModifiers(modifierFlags)};
    issues = vantrel::core::validateKillSwitch(hotKey);
}

void KillSwitchCapture::useDefault()
{
    hotKey = KeyboardHotKey::defaultKillSwitch();
    issues = vantrel::core::validateKillSwitch(hotKey);
}

std::string KillSwitchCapture::statusText() const
{
    if (issues.empty())
        return "Ready to save.";
    std::string text;
    for (const KeyboardHotKeyValidationIssue issue : issues) {
        // The space goes in front of every text but the first, so two issues give one space
        // between them and none at the end.
        if (!text.empty())
            text += ' ';
        // Any issue other than needsTwoSafetyModifiers gets the conflict text, including one added
        // to the enumeration later.
        text += issue == KeyboardHotKeyValidationIssue::needsTwoSafetyModifiers
                    ? "Use at least two of Ctrl, Alt and Super."
                    : "That chord conflicts with a Windows shortcut.";
    }
    return text;
}

} // namespace tervalin::input_settings
