// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/KeyboardRemapProfile.h"

#include <algorithm>

namespace vantrel::core {

namespace {

// One enabled rule is enough to put a chord in the set, even when another
// rule for it is disabled.
KeyboardChordSet globalChords(const KeyboardConfig& config)
{
    KeyboardChordSet chords;
    for (const KeyboardChordRule& rule : config.globalChords)
        if (rule.enabled)
            chords.insert(rule.id);
    return chords;
}

// A later rule for a chord overrides an earlier one.
KeyboardChordSet customChords(KeyboardChordSet chords, const AppKeyboardProfile& profile)
{
    // The set starts out as the global chords, so a chord that the profile has no rule for keeps
    // its global state.
    for (const KeyboardChordRule& rule : profile.chords) {
        if (rule.enabled)
            chords.insert(rule.id);
        else
            chords.erase(rule.id);
    }
    return chords;
}

} // namespace

// The order of the checks is the precedence: mode off, no known application, the application's own
// entry, the default exclusions, and last the global chords. An entry therefore beats the
// exclusion list: an excluded application whose entry says windows is still remapped.
KeyboardRemapProfile resolveKeyboardRemapProfile(const KeyboardConfig& config,
                                                 const std::optional<std::string>& frontmostBundleID)
{
    if (config.mode == KeyboardMode::off)
        return {KeyboardMode::off, AppKeyboardPolicy::native, {}};
    // Must come before the lookups below, which dereference the identifier.
    if (!frontmostBundleID)
        return {config.mode, AppKeyboardPolicy::windows, globalChords(config)};

    if (const auto entry = config.appProfiles.find(*frontmostBundleID); entry != config.appProfiles.end()) {
        const AppKeyboardProfile& profile = entry->second;
        switch (profile.policy) {
        case AppKeyboardPolicy::windows: return {config.mode, AppKeyboardPolicy::windows, globalChords(config)};
        // The configured mode is still reported; it is the native policy that makes remaps()
        // false.
        case AppKeyboardPolicy::native: return {config.mode, AppKeyboardPolicy::native, {}};
        case AppKeyboardPolicy::custom:
            return {config.mode, AppKeyboardPolicy::custom, customChords(globalChords(config), profile)};
        }
    }

    const auto& exclusions = config.defaultExclusions;
    if (std::find(exclusions.begin(), exclusions.end(), *frontmostBundleID) != exclusions.end())
        return {config.mode, AppKeyboardPolicy::native, {}};
    return {config.mode, AppKeyboardPolicy::windows, globalChords(config)};
}

} // namespace vantrel::core
