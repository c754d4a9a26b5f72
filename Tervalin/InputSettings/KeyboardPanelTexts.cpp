// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/KeyboardPanelTexts.h"

#include <algorithm>

namespace tervalin::input_settings {

using vantrel::core::AppKeyboardPolicy;
using vantrel::core::KeyboardChordID;
using vantrel::core::KeyboardChordRule;
using vantrel::core::KeyboardConfig;
using vantrel::core::KeyboardMode;

namespace {

// Supplies the keyboard panel's wording and works out whether a chord is switched on. Chords are
// settled in layers: an application's own rule, then the global rule, then on by default. The
// first rule with a matching id decides and later duplicates are ignored. The titles and
// explanations are views of string literals, so they stay valid after the call.
const KeyboardChordRule* firstRule(const std::vector<KeyboardChordRule>& rules, KeyboardChordID chord)
{
    const auto found = std::find_if(rules.begin(), rules.end(), [chord](const auto& rule) { return rule.id == chord; });
    return found == rules.end() ? nullptr : &*found;
}

} // namespace

std::string keyboardHeaderStatus(KeyboardMode mode, std::size_t exceptionCount)
{
    switch (mode) {
    case KeyboardMode::swap:
        return "Full Ctrl-Super swap";
    case KeyboardMode::off:
        return "Keyboard remap off";
    // Only the smart mode goes on to the count of exceptions; the other two ignore it.
    case KeyboardMode::smart:
        break;
    }
    // Only one takes the singular, so zero reads "0 app exceptions".
    return exceptionCount == 1 ? "1 app exception" : std::to_string(exceptionCount) + " app exceptions";
}

bool globalChordEnabled(const KeyboardConfig& keyboard, KeyboardChordID chord)
{
    const KeyboardChordRule* rule = firstRule(keyboard.globalChords, chord);
    // A chord the configuration does not mention counts as enabled.
    return rule == nullptr || rule->enabled;
}

bool appChordEnabled(const KeyboardConfig& keyboard, const std::string& bundleID, KeyboardChordID chord)
{
    // An application's rule wins in both directions: one that is off hides a global rule that is
    // on. A profile without a rule for this chord falls through to the global answer, and the
    // profile's policy plays no part.
    if (const auto profile = keyboard.appProfiles.find(bundleID); profile != keyboard.appProfiles.end()) {
        if (const KeyboardChordRule* rule = firstRule(profile->second.chords, chord))
            return rule->enabled;
    }
    return globalChordEnabled(keyboard, chord);
}

std::string_view keyboardModeTitle(KeyboardMode mode)
{
    switch (mode) {
    case KeyboardMode::smart:
        return "Smart Windows remap";
    case KeyboardMode::swap:
        return "Full Ctrl-Super swap";
    case KeyboardMode::off:
        return "Off";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new mode is not handled.
    return {};
}

std::string_view keyboardModeExplanation(KeyboardMode mode)
{
    switch (mode) {
    case KeyboardMode::smart:
        return "Recommended. Linux apps already use Ctrl like Windows does: Ctrl+C copies, Home and End go to the "
               "line's ends, and Tervalin leaves them exactly as you type them.";
    case KeyboardMode::swap:
        return "Ctrl and Super trade places, for hands used to a Command key: Super+C copies and Ctrl+C becomes Super+C. "
               "Apps set to Native below keep both keys as they are.";
    case KeyboardMode::off:
        return "Your keyboard behaves the usual way. Nothing is remapped.";
    }
    return {};
}

std::string_view keyboardPolicyTitle(AppKeyboardPolicy policy)
{
    switch (policy) {
    case AppKeyboardPolicy::windows:
        return "Windows";
    case AppKeyboardPolicy::native:
        return "Native";
    case AppKeyboardPolicy::custom:
        return "Custom";
    }
    return {};
}

} // namespace tervalin::input_settings
