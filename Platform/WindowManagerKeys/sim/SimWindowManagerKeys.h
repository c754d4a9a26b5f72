// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/WindowManagerKeys/WindowManagerKeys.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// A window manager in memory, whose settings each bind the chords their
// value names: chords separated by commas, each "<flags>:<key code>" (see
// chord()). A setting without a value of its own binds its default. Safe to
// use from any thread.
class SimWindowManagerKeys final : public WindowManagerKeys {
public:
    static std::string chord(std::uint16_t keyCode, std::uint64_t flags);

    // Not adjustable: a window manager whose bindings cannot be reached.
    void setAdjustable(bool adjustable);
    // Every change is refused from now on, as a locked setting is.
    void refuseChanges(bool refuse);
    // Every change is taken and then lost from now on, as GSettings does
    // when its storage's service has gone with the session.
    void dropChanges(bool drop);
    void addSetting(std::string place, std::string defaultValue, std::optional<std::string> value = std::nullopt);
    // The setting's own value, as the user might change it.
    void setStoredValue(const std::string& place, std::optional<std::string> value);
    std::optional<std::string> storedValue(const std::string& place) const;
    // How many changes were made.
    int changes() const;
    // How many times the window manager read its settings again: once for
    // each setValue, once for each setValues with a change made.
    int readings() const;

    SystemSettingResult<std::vector<WindowManagerKeySetting>> settingsBinding(const KeyChordSet& chords) override;
    SystemSettingResult<std::optional<std::string>> value(const std::string& place) override;
    SystemSettingOutcome setValue(const std::string& place, const std::optional<std::string>& value) override;
    std::vector<SystemSettingOutcome> setValues(const std::vector<WindowManagerKeyChange>& changes) override;

private:
    struct Setting {
        std::string defaultValue;
        std::optional<std::string> value;
    };

    // Under mutex_.
    SystemSettingOutcome change(const std::string& place, const std::optional<std::string>& value);

    mutable std::mutex mutex_;
    bool adjustable_ = true;
    bool refusing_ = false;
    bool dropping_ = false;
    int changes_ = 0;
    int readings_ = 0;
    std::map<std::string, Setting, std::less<>> settings_;
};

} // namespace platform
