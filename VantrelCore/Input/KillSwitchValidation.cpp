// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/KillSwitchValidation.h"

#include "VantrelCore/Input/KeyboardChordKeys.h"

namespace vantrel::core {

// Tests a hot key against two independent rules and collects an issue for each one it breaks.
// Control alone with a chord letter breaks both, and the issues then come in the order of the
// checks.
std::vector<KeyboardHotKeyValidationIssue> validateKillSwitch(const KeyboardHotKey& hotKey)
{
    std::vector<KeyboardHotKeyValidationIssue> issues;
    int safetyModifiers = 0;
    for (KeyboardModifiers member :
         {KeyboardModifiers::control(), KeyboardModifiers::option(), KeyboardModifiers::command()})
        if (hotKey.modifiers.contains(member))
            ++safetyModifiers;
    if (safetyModifiers < 2)
        issues.push_back(KeyboardHotKeyValidationIssue::needsTwoSafetyModifiers);
    // Equality, not contains: Control+Shift with the same letter reports only the missing safety
    // modifier.
    if (hotKey.modifiers == KeyboardModifiers::control() && chordIDForKeyCode(hotKey.keyCode))
        issues.push_back(KeyboardHotKeyValidationIssue::conflictsWithWindowsShortcut);
    return issues;
}

} // namespace vantrel::core
