// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"
#include "Platform/SystemSettings/linux/GSettingsStorage.h"
#include "Platform/WindowManagerKeys/WindowManagerKeys.h"

#include <map>
#include <mutex>
#include <string>

struct _GSettings;
struct _GVariantType;

namespace platform {

// GNOME's window manager shortcuts (Mutter, and Metacity before it; Muffin
// under Cinnamon): lists of accelerators in the keys of
// "org.gnome.desktop.wm.keybindings" (the switchers, maximise and restore),
// "org.gnome.mutter.keybindings" (the tiling keys), GNOME Shell's
// "org.gnome.shell.keybindings" (Super+V opens its notification list) and
// Cinnamon's "org.cinnamon.desktop.keybindings.wm"; and Mutter's overlay
// key ("org.gnome.mutter" overlay-key: 'Super_L' opens the overview on Super
// pressed alone, '' on nothing), asked about as the chord of that key
// without modifiers. A setting is one key, "gsettings:<schema>/<key>"; its
// value is the key's value in GVariant text ("['<Super>Tab', '<Alt>Tab']",
// "'Super_L'"), none while the key has no value of the user's own. The
// desktop takes up a change at once. Safe to use from any thread.
class GSettingsKeyBindings final : public WindowManagerKeys {
public:
    static constexpr std::string_view scheme = "gsettings";

    explicit GSettingsKeyBindings(GSettingsStorage::Options options);
    ~GSettingsKeyBindings() override;
    GSettingsKeyBindings(const GSettingsKeyBindings&) = delete;
    GSettingsKeyBindings& operator=(const GSettingsKeyBindings&) = delete;

    SystemSettingResult<std::vector<WindowManagerKeySetting>> settingsBinding(const KeyChordSet& chords) override;
    SystemSettingResult<std::optional<std::string>> value(const std::string& place) override;
    SystemSettingOutcome setValue(const std::string& place, const std::optional<std::string>& value) override;

private:
    struct Key {
        _GSettings* settings = nullptr;
        std::string name;
        const _GVariantType* type = nullptr; // a list of accelerators, or one key's name
    };

    // Under mutex_. The settings of an installed schema, or null.
    _GSettings* settingsOf(const std::string& schemaID);
    // Under mutex_. The key a place names when its schema is installed and
    // the key is a list of accelerators there.
    std::optional<Key> keyAt(const std::string& place);

    std::mutex mutex_;
    const Logger logger_{"com.caldremon.tervalin.platform", "window-manager-keys"};
    GSettingsStorage storage_;
    std::map<std::string, _GSettings*> settings_;
};

} // namespace platform
