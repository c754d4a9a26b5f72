#include "VantrelCore/Input/EffectiveKeyboardProfile.h"

#include <algorithm>

namespace vantrel::core {

namespace {

// A chord listed twice counts once, and one enabled rule is enough to put it
// in the set even when another rule for it is disabled.
std::set<KeyboardChordID> globalChordSet(const KeyboardConfig& config)
{
    std::set<KeyboardChordID> chords;
    for (const KeyboardChordRule& rule : config.globalChords)
        if (rule.enabled)
            chords.insert(rule.id);
    return chords;
}

std::set<KeyboardChordID> customChordSet(std::set<KeyboardChordID> chords, const AppKeyboardProfile& profile)
{
    for (const KeyboardChordRule& rule : profile.chords) {
        if (rule.enabled)
            chords.insert(rule.id);
        else
            chords.erase(rule.id);
    }
    return chords;
}

} // namespace

EffectiveKeyboardProfile resolveKeyboardProfile(const KeyboardConfig& config,
                                                const std::optional<std::string>& frontmostBundleID)
{
    if (config.mode == KeyboardMode::off)
        return {KeyboardMode::off, AppKeyboardPolicy::native, {}};
    if (!frontmostBundleID)
        return {config.mode, AppKeyboardPolicy::windows, globalChordSet(config)};

    if (const auto entry = config.appProfiles.find(*frontmostBundleID); entry != config.appProfiles.end()) {
        const AppKeyboardProfile& profile = entry->second;
        switch (profile.policy) {
        case AppKeyboardPolicy::windows: return {config.mode, AppKeyboardPolicy::windows, globalChordSet(config)};
        case AppKeyboardPolicy::native: return {config.mode, AppKeyboardPolicy::native, {}};
        case AppKeyboardPolicy::custom:
            return {config.mode, AppKeyboardPolicy::custom, customChordSet(globalChordSet(config), profile)};
        }
    }

    const auto& exclusions = config.defaultExclusions;
    if (std::find(exclusions.begin(), exclusions.end(), *frontmostBundleID) != exclusions.end())
        return {config.mode, AppKeyboardPolicy::native, {}};
    return {config.mode, AppKeyboardPolicy::windows, globalChordSet(config)};
}

} // namespace vantrel::core
