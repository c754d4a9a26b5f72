// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/SystemSettings/SystemSettings.h"

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

// A desktop whose settings live in memory. It starts as a fresh desktop:
// light appearance, extensions and hidden files not shown, the dock always
// shown with no reveal delay of the user's, desktop icons shown and the
// desktop drawn; every setting available. A test can take settings away
// (not available), lock them (changes refused) or make them unreadable
// (reads refused, as when the settings service fails), and reads every call
// made, reads included, in order: "read dockAutohides", "set dockAutohides true",
// "set dockRevealDelay 1000", "remove dockRevealDelay", "restart dock",
// "restart fileManager".
class SimSystemSettings final : public SystemSettings {
public:
    struct Values {
        bool darkAppearance = false;
        bool fileManagerShowsAllExtensions = false;
        bool fileManagerShowsHiddenFiles = false;
        bool dockAutohides = false;
        std::optional<double> dockRevealDelay{};
        bool desktopIconsHidden = false;
        bool desktopDrawn = true;

        friend bool operator==(const Values&, const Values&) = default;
    };

    SystemSettingResult<bool> darkAppearance() override;
    SystemSettingOutcome setDarkAppearance(bool dark) override;
    SystemSettingResult<bool> fileManagerShowsAllExtensions() override;
    SystemSettingOutcome setFileManagerShowsAllExtensions(bool shows) override;
    SystemSettingResult<bool> fileManagerShowsHiddenFiles() override;
    SystemSettingOutcome setFileManagerShowsHiddenFiles(bool shows) override;
    SystemSettingOutcome restartFileManager() override;
    SystemSettingResult<bool> dockAutohides() override;
    SystemSettingOutcome setDockAutohides(bool autohides) override;
    SystemSettingResult<std::optional<double>> dockRevealDelay() override;
    SystemSettingOutcome setDockRevealDelay(double seconds) override;
    SystemSettingOutcome removeDockRevealDelay() override;
    SystemSettingOutcome restartDock() override;
    SystemSettingResult<bool> desktopIconsHidden() override;
    SystemSettingOutcome setDesktopIconsHidden(bool hidden) override;
    SystemSettingResult<bool> desktopDrawn() override;
    SystemSettingOutcome setDesktopDrawn(bool drawn) override;

    Values values() const;
    // Sets the values as the user had them, without recording a call.
    void setValues(Values values);
    void setAvailable(SystemSetting setting, bool available);
    // While locked, the setting reads as before but every change is refused.
    void setLocked(SystemSetting setting, bool locked);
    // While unreadable, every read of the setting is refused; changes are
    // made as before.
    void setUnreadable(SystemSetting setting, bool unreadable);

    std::vector<std::string> calls() const;
    void clearCalls();

private:
    template <typename T>
    SystemSettingResult<T> read(SystemSetting setting, const T& value);
    template <typename T>
    SystemSettingOutcome write(SystemSetting setting, T& field, T value, std::string description);
    void mark(std::set<SystemSetting>& marked, SystemSetting setting, bool on);

    mutable std::mutex mutex_;
    Values values_;
    std::set<SystemSetting> unavailable_;
    std::set<SystemSetting> locked_;
    std::set<SystemSetting> unreadable_;
    std::vector<std::string> calls_;
};

} // namespace platform
