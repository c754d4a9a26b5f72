// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Input/EffectiveKeyboardProfile.h"

#include "Platform/Input/ShortcutConvention.h"

#include <optional>
#include <string>

namespace vantrel::core {

// The configuration as the input agent applies it: the normalised sections
// that matter at run time, plus the facts the file does not hold: the kill
// switch, whether the window agent answers, the frontmost application and
// how the desktop's applications spell their shortcuts. A holder replaces it whole when one of its inputs changes;
// readers copy it per event. Member-wise construction is aggregate
// initialisation in field order.
struct EffectiveConfig {
    bool windowsMode = false;
    bool killSwitchEngaged = false;
    // The application finds no window agent to answer it (not started yet,
    // ended, or unable to start): nobody would show the switcher or snap a
    // window, so their chords stay the window manager's meanwhile.
    bool windowAgentAway = false;
    PointerConfig pointer;
    KeyboardConfig keyboard;
    AltTabConfig altTab;
    TaskbarConfig taskbar;
    DockConfig dock;
    SnappingConfig snapping;
    LauncherConfig launcher;
    TrayConfig tray;
    FinderConfig finder;
    AppearanceConfig appearance;
    ScreenshotConfig screenshot;
    ClipboardConfig clipboard;
    // Absent when the frontmost application is not known.
    std::optional<std::string> frontmostBundleID;
    // What the smart rules' Command chords are on this desktop: on Linux the
    // keys typed, Control, Home and End being the applications' own.
    platform::ShortcutConvention shortcuts = platform::desktopShortcutConvention;

    // Normalises the configuration and copies Windows mode and the twelve
    // sections from it unchanged; the schema version, the onboarding
    // section and unknown content are left behind. Nothing is gated here.
    static EffectiveConfig fromConfig(const VantrelConfig& config, bool killSwitchEngaged,
                                      std::optional<std::string> frontmostBundleID);

    // Every remapping and every hot key except the kill switch needs this.
    bool allowsTransforms() const { return windowsMode && !killSwitchEngaged; }
    // The switcher's and the snap keys' chords, which the window agent
    // carries out, need this as well.
    bool allowsWindowAgentKeys() const { return allowsTransforms() && !windowAgentAway; }
    // The scroll transform and the pointer-acceleration policy need this.
    bool allowsPointerTransforms() const { return allowsTransforms() && pointer.enabled; }

    // The class defaults, whatever per-device entries exist.
    const PointerDeviceSettings& settings(DeviceClass deviceClass) const { return pointer.defaults[deviceClass]; }
    // The device's own entry when there is one, else its class defaults.
    const PointerDeviceSettings& settings(const PointerDeviceSignature& signature) const
    {
        return pointer.settings(signature);
    }

    // Resolved afresh at every call, for the current frontmost application.
    EffectiveKeyboardProfile effectiveKeyboardProfile() const
    {
        return resolveKeyboardProfile(keyboard, frontmostBundleID);
    }

    bool operator==(const EffectiveConfig&) const = default;
};

} // namespace vantrel::core
