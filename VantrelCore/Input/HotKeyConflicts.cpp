// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/HotKeyConflicts.h"

#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "VantrelCore/Input/KeyboardRemap.h"
#include "VantrelCore/Input/WindowManagerChords.h"

#include "Platform/WindowManagerKeys/ChordSets.h"

#include <algorithm>
#include <tuple>

namespace vantrel::core {

namespace {

// Finds the hot keys that the keyboard remapper also produces from some other chord. The hot keys
// in force are first gathered into one chord set. Then every chord is run through remapKeyboard,
// once with no application in front and once per application with a profile, and a changed result
// that lands in the set is recorded. Records stay numeric while they are deduplicated and sorted,
// and only then become display text.
void addHotKey(platform::KeyChordSet& hotKeys, const KeyboardHotKey& hotKey)
{
    hotKeys.add(hotKey.keyCode, KeyboardEventFlags::fromModifiers(hotKey.modifiers));
}

platform::KeyChordSet hotKeyChords(const EffectiveConfig& cfg)
{
    // Starts from the window manager's chords and adds the rest, the optional ones under the
    // setting that switches them on, so that a disabled hot key raises no conflict.
    platform::KeyChordSet hotKeys = windowManagerChords(cfg);
    addHotKey(hotKeys, KeyboardHotKey::taskManager());
    if (cfg.keyboard.controlAltDeleteOpensActivityMonitor) {
        const KeyboardModifiers controlAlt = KeyboardModifiers::control() | KeyboardModifiers::option();
        addHotKey(hotKeys, {KeyCode::deleteKey, controlAlt});
        addHotKey(hotKeys, {KeyCode::forwardDelete, controlAlt});
    }
    if (cfg.screenshot.enabled) {
        addHotKey(hotKeys, cfg.screenshot.hotKey);
        for (const auto* optional : {&cfg.screenshot.windowHotKey, &cfg.screenshot.fullScreenHotKey,
                                     &cfg.screenshot.scrollingHotKey, &cfg.screenshot.lastRegionHotKey}) {
            // Each pointer leads to an optional hot key: one star tests whether it is set, two
            // read it.
            if (*optional)
                addHotKey(hotKeys, **optional);
        }
    }
    if (cfg.launcher.triggerMode == LauncherTriggerMode::hotKey)
        addHotKey(hotKeys, cfg.launcher.triggerHotKey);
    return hotKeys;
}

struct Found {
    std::uint16_t hotKeyCode;
    std::uint64_t hotKeyFlags;
    std::uint16_t sourceCode;
    std::uint64_t sourceFlags;
    std::optional<std::string> application;
};

} // namespace

std::string HotKeyConflict::description() const
{
    std::string text = hotKey + " is also what " + producedBy + " becomes in ";
    text += mode == KeyboardMode::swap ? "Full swap" : "the smart remap";
    if (application)
        text += " for " + *application;
    return text;
}

std::vector<HotKeyConflict> hotKeyConflicts(const EffectiveConfig& cfg)
{
    std::vector<HotKeyConflict> conflicts;
    if (!cfg.allowsTransforms())
        return conflicts;
    const platform::KeyChordSet hotKeys = hotKeyChords(cfg);

    // The empty context goes first, so a pair that holds for applications without a profile is
    // recorded without a name, and a profile that yields the same pair adds nothing.
    std::vector<std::optional<std::string>> contexts{std::nullopt};
    for (const auto& [application, profile] : cfg.keyboard.appProfiles)
        contexts.emplace_back(application);

    std::vector<Found> found;
    EffectiveConfig context = cfg;
    for (const auto& application : contexts) {
        context.frontmostBundleID = application;
        platform::forEachChord(platform::KeyChordSet::everything(), [&](std::uint16_t keyCode, std::uint64_t flags) {
            const KeyboardEventSnapshot typed{KeyboardEventPhase::keyDown, keyCode, KeyboardEventFlags::toModifiers(flags)};
            const KeyboardEventSnapshot delivered = remapKeyboard(typed, context);
            const std::uint64_t deliveredFlags = KeyboardEventFlags::fromModifiers(delivered.modifiers);
            // An unchanged chord is skipped, since a hot key passed through as it is would
            // otherwise conflict with itself.
            if (delivered == typed || !hotKeys.contains(delivered.keyCode, deliveredFlags))
                return;
            const bool known = std::any_of(found.begin(), found.end(), [&](const Found& earlier) {
                return earlier.hotKeyCode == delivered.keyCode && earlier.hotKeyFlags == deliveredFlags
                    && earlier.sourceCode == keyCode && earlier.sourceFlags == flags;
            });
            if (!known)
                found.push_back({delivered.keyCode, deliveredFlags, keyCode, flags, application});
        });
    }
    // Sorts by key code and then flags, not by name. Stability keeps the order of discovery within
    // one hot key, so the general rule's pairs stay ahead of those of single applications.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::tie(a.hotKeyCode, a.hotKeyFlags) < std::tie(b.hotKeyCode, b.hotKeyFlags);
    });
    for (const Found& conflict : found) {
        conflicts.push_back({windowManagerChordName(conflict.hotKeyCode, conflict.hotKeyFlags),
                             windowManagerChordName(conflict.sourceCode, conflict.sourceFlags), cfg.keyboard.mode,
                             conflict.application});
    }
    return conflicts;
}

} // namespace vantrel::core
