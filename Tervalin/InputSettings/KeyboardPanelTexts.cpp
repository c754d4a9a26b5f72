#include "Tervalin/InputSettings/KeyboardPanelTexts.h"

#include <algorithm>

namespace tervalin::input_settings {

using vantrel::core::AppKeyboardPolicy;
using vantrel::core::KeyboardChordID;
using vantrel::core::KeyboardChordRule;
using vantrel::core::KeyboardConfig;
using vantrel::core::KeyboardMode;

namespace {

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
        return "Full Command-Control swap";
    case KeyboardMode::off:
        return "Keyboard remap off";
    case KeyboardMode::smart:
        break;
    }
    return exceptionCount == 1 ? "1 app exception" : std::to_string(exceptionCount) + " app exceptions";
}

bool globalChordEnabled(const KeyboardConfig& keyboard, KeyboardChordID chord)
{
    const KeyboardChordRule* rule = firstRule(keyboard.globalChords, chord);
    return rule == nullptr || rule->enabled;
}

bool appChordEnabled(const KeyboardConfig& keyboard, const std::string& bundleID, KeyboardChordID chord)
{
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
        return "Full Cmd-Ctrl swap";
    case KeyboardMode::off:
        return "Off";
    }
    return {};
}

std::string_view keyboardModeExplanation(KeyboardMode mode)
{
    switch (mode) {
    case KeyboardMode::smart:
        return "Recommended. Ctrl shortcuts work everywhere - Tervalin quietly steps aside in apps that already use "
               "Ctrl, like Terminal.";
    case KeyboardMode::swap:
        return "Cmd and Ctrl trade places everywhere, with no exceptions. Closest to a real PC, but it can break "
               "Terminal and other tools.";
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
