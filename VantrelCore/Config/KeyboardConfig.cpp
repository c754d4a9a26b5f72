// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/KeyboardConfig.h"

#include "VantrelCore/Config/SectionCoding.h"

namespace vantrel::core {

using platform::json::Object;
using platform::json::Reader;
using platform::json::Value;

// Supplies the default chord rules and converts the keyboard section to and from JSON. The section
// is read leniently over a default record, while each chord rule and profile inside it is strict,
// so a profile without chords is an error and not an empty list. Encoding mirrors this nesting,
// from section to profile to rule.
std::vector<KeyboardChordRule> KeyboardConfig::defaultGlobalChords()
{
    std::vector<KeyboardChordRule> rules;
    // Follows the CaseNames table, so a chord added there gets an enabled default rule without a
    // change here.
    for (auto chord : allCases<KeyboardChordID>())
        rules.push_back({chord, true});
    return rules;
}

KeyboardChordRule decodeKeyboardChordRule(const Reader& reader)
{
    reader.object();
    return {
        decodeCase<KeyboardChordID>(reader.member("id")),
        reader.member("enabled").boolean(),
    };
}

AppKeyboardProfile decodeAppKeyboardProfile(const Reader& reader)
{
    reader.object();
    return {
        decodeCase<AppKeyboardPolicy>(reader.member("policy")),
        decodeList(reader.member("chords"), decodeKeyboardChordRule),
    };
}

KeyboardConfig decodeKeyboardConfig(const Reader& reader)
{
    reader.object();
    KeyboardConfig config;
    decodeLenient(reader.member("mode"), config.mode, decodeCase<KeyboardMode>);
    // A stored list replaces the default one as a whole: a file that lists only copy gives one
    // rule, not thirteen.
    decodeLenient(reader.member("globalChords"), config.globalChords,
                  [](const Reader& list) { return decodeList(list, decodeKeyboardChordRule); });
    decodeLenient(reader.member("appProfiles"), config.appProfiles,
                  [](const Reader& map) { return decodeMap(map, decodeAppKeyboardProfile); });
    // The stored list takes the place of the built-in one here; normalizeConfig later appends the
    // built-in entries it lacks.
    decodeLenient(reader.member("defaultExclusions"), config.defaultExclusions, decodeStringList);
    decodeLenient(reader.member("controlAltDeleteOpensActivityMonitor"), config.controlAltDeleteOpensActivityMonitor,
                  decodeBool);
    decodeLenient(reader.member("killSwitch"), config.killSwitch, decodeKeyboardHotKey);
    return config;
}

Value encode(const KeyboardChordRule& rule)
{
    return Object{{"id", encodeCase(rule.id)}, {"enabled", rule.enabled}};
}

Value encode(const AppKeyboardProfile& profile)
{
    Object object;
    object.emplace("policy", encodeCase(profile.policy));
    // The lambda picks the overload for chord rules; the bare name encode is overloaded and could
    // not be deduced as a template argument.
    object.emplace("chords", encodeList(profile.chords, [](const KeyboardChordRule& rule) { return encode(rule); }));
    return object;
}

Value encode(const KeyboardConfig& config)
{
    Object object;
    object.emplace("mode", encodeCase(config.mode));
    object.emplace("globalChords",
                   encodeList(config.globalChords, [](const KeyboardChordRule& rule) { return encode(rule); }));
    object.emplace("appProfiles",
                   encodeMap(config.appProfiles, [](const AppKeyboardProfile& profile) { return encode(profile); }));
    object.emplace("defaultExclusions", encodeStringList(config.defaultExclusions));
    object.emplace("controlAltDeleteOpensActivityMonitor", config.controlAltDeleteOpensActivityMonitor);
    object.emplace("killSwitch", encode(config.killSwitch));
    return object;
}

} // namespace vantrel::core
