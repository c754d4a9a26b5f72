// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/Logger.h"
#include "Platform/SystemSettings/SystemSettings.h"
#include "Platform/SystemSettings/linux/GSettingsBindings.h"
#include "Platform/SystemSettings/linux/GSettingsStorage.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

struct _GSettings;
struct _GVariant;

namespace platform {

// Desktop settings through GIO's GSettings, which GNOME, MATE and Cinnamon
// (and their file managers and docks) keep their preferences in. A setting
// is available when one of its keys (see gsettingsBindingsFor) is installed.
// When GSettings has no storage of its own (no dconf), nothing would reach
// the desktop, so every setting is not available and one line says why. A
// change counts as made only when the value reads back from the storage as
// written.
// Changes apply while the desktop runs, so restarting the file manager or
// the dock is never needed.
class GioSystemSettings final : public SystemSettings {
public:
    using Options = GSettingsStorage::Options;

    explicit GioSystemSettings(Options options);
    ~GioSystemSettings() override;
    GioSystemSettings(const GioSystemSettings&) = delete;
    GioSystemSettings& operator=(const GioSystemSettings&) = delete;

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

private:
    struct Bound {
        _GSettings* settings = nullptr;
        GSettingsBinding binding;
    };

    // Under mutex_. Nothing when the setting is not available here.
    std::optional<Bound> bind(SystemSetting setting);
    SystemSettingResult<bool> readBool(SystemSetting setting);
    SystemSettingOutcome writeBool(SystemSetting setting, bool value);
    // Writes `wanted` (a floating reference it takes; null: back to the
    // desktop's default) and reads it back.
    SystemSettingOutcome store(SystemSetting setting, const Bound& bound, _GVariant* wanted);

    std::mutex mutex_;
    const Logger logger_{"com.caldremon.tervalin.platform", "system-settings"};
    GSettingsStorage storage_;
    std::map<SystemSetting, std::optional<Bound>> bound_;
    // The light colour scheme the user had before dark was written.
    std::string lightScheme_ = "default";
};

} // namespace platform
