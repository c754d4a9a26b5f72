// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/HotKeyMatching.h"

#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyboardEventAccess.h"
#include "VantrelCore/Input/KeyboardRemapProfile.h"

#include <array>
#include <utility>

namespace vantrel::core {

namespace {

// Decides whether a key event is one of the hot keys, from its key code, its modifiers and the
// configuration. The rules live in the functions that take a snapshot; those that take a platform
// event convert it with snapshotOf and hand it on, so both answer alike. Nothing is stored between
// calls. Except for the kill switch, a match needs transforms to be allowed, and the clipboard's
// can also depend on the keyboard profile of the application in front.
KeyboardModifiers withoutFunction(KeyboardModifiers modifiers)
{
    modifiers.remove(KeyboardModifiers::function());
    return modifiers;
}

// The default Command+V belongs to the history only where it is not the
// application's paste key. Where Command is the shortcut key, that is where
// Control+V pastes instead (smart mode with the paste chord). Where Control
// is (Linux), Super+V pastes nowhere, unless Full swap turns it into
// Control+V for the application in front.
bool pasteRuleAllows(const EffectiveConfig& cfg)
{
    // A hot key other than the default is taken everywhere, with no look at the profile.
    if (cfg.clipboard.hotKey != KeyboardHotKey::defaultClipboard())
        return true;
    const KeyboardRemapProfile profile = resolveKeyboardRemapProfile(cfg.keyboard, cfg.frontmostBundleID);
    // Both halves must hold to refuse: a profile in swap mode that does not remap leaves the
    // history its chord.
    if (cfg.shortcuts == platform::ShortcutConvention::controlKey)
        return !(profile.remaps() && profile.mode == KeyboardMode::swap);
    // For example, smart mode with paste among the enabled chords gives true, while the same
    // profile without paste, or with the native policy, gives false.
    return profile.mode == KeyboardMode::smart && profile.policy != AppKeyboardPolicy::native
        && profile.enabledChords.contains(KeyboardChordID::paste);
}

// The predicates do not look at the phase.
KeyboardEventSnapshot snapshotOf(const platform::InputEvent& event)
{
    return keyboardEventSnapshot(event, KeyboardEventPhase::keyDown);
}

} // namespace

bool matchesKillSwitch(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg)
{
    // No allowsTransforms test here: with one, the chord would go unnoticed as soon as transforms
    // were off.
    return cfg.keyboard.killSwitch.matches(snapshot);
}

bool matchesActivityMonitorHotKey(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg)
{
    if (!cfg.allowsTransforms() || !cfg.keyboard.controlAltDeleteOpensActivityMonitor)
        return false;
    if (snapshot.keyCode != KeyCode::forwardDelete && snapshot.keyCode != KeyCode::deleteKey)
        return false;
    // Equality, not containment: fn+Control+Option+Forward Delete matches once fn is dropped, but
    // Control+Option+Shift+Delete does not.
    return withoutFunction(snapshot.modifiers) == (KeyboardModifiers::control() | KeyboardModifiers::option());
}

bool matchesScreenshotHotKey(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg)
{
    return cfg.allowsTransforms() && cfg.screenshot.enabled && cfg.screenshot.hotKey.matches(snapshot);
}

bool matchesLauncherHotKey(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg)
{
    return cfg.allowsTransforms() && cfg.launcher.triggerMode == LauncherTriggerMode::hotKey
        && cfg.launcher.triggerHotKey.matches(snapshot);
}

bool matchesClipboardHotKey(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg)
{
    if (!cfg.allowsTransforms() || !cfg.clipboard.enabled)
        return false;
    const KeyboardHotKey& hotKey = cfg.clipboard.hotKey;
    if (snapshot.keyCode != hotKey.keyCode || withoutFunction(snapshot.modifiers) != hotKey.modifiers)
        return false;
    // Asked last, so that the profile is resolved only for the hot key's own chord and not for
    // every key typed.
    return pasteRuleAllows(cfg);
}

std::optional<ScreenshotMode> matchedScreenshotMode(const KeyboardEventSnapshot& snapshot, const EffectiveConfig& cfg)
{
    if (!cfg.allowsTransforms() || !cfg.screenshot.enabled)
        return std::nullopt;
    // Points into cfg, so no hot key is copied. Row order is precedence: if window and scrolling
    // had the same chord, window would win.
    const std::array<std::pair<const std::optional<KeyboardHotKey>*, ScreenshotMode>, 4> lookup{{
        {&cfg.screenshot.windowHotKey, ScreenshotMode::window},
        {&cfg.screenshot.fullScreenHotKey, ScreenshotMode::fullScreen},
        {&cfg.screenshot.scrollingHotKey, ScreenshotMode::scrolling},
        {&cfg.screenshot.lastRegionHotKey, ScreenshotMode::lastRegion},
    }};
    for (const auto& [hotKey, mode] : lookup) {
        if (*hotKey && (**hotKey).matches(snapshot))
            return mode;
    }
    return std::nullopt;
}

bool matchesKillSwitch(const platform::InputEvent& event, const EffectiveConfig& cfg)
{
    // The snapshot argument selects the other overload, so this does not call itself.
    return matchesKillSwitch(snapshotOf(event), cfg);
}

bool matchesActivityMonitorHotKey(const platform::InputEvent& event, const EffectiveConfig& cfg)
{
    return matchesActivityMonitorHotKey(snapshotOf(event), cfg);
}

bool matchesScreenshotHotKey(const platform::InputEvent& event, const EffectiveConfig& cfg)
{
    return matchesScreenshotHotKey(snapshotOf(event), cfg);
}

bool matchesLauncherHotKey(const platform::InputEvent& event, const EffectiveConfig& cfg)
{
    return matchesLauncherHotKey(snapshotOf(event), cfg);
}

bool matchesClipboardHotKey(const platform::InputEvent& event, const EffectiveConfig& cfg)
{
    return matchesClipboardHotKey(snapshotOf(event), cfg);
}

std::optional<ScreenshotMode> matchedScreenshotMode(const platform::InputEvent& event, const EffectiveConfig& cfg)
{
    return matchedScreenshotMode(snapshotOf(event), cfg);
}

} // namespace vantrel::core
