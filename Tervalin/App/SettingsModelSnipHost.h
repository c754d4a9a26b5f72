// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/SnipServices.h"

namespace tervalin::app {

class VantrelSettingsModel;

// The settings model as the screenshot controller's host: its capture
// switches, its last screenshot and active history entry, its two ways of
// saving and its feedback sounds. The model outlives it.
class SettingsModelSnipHost final : public SnipHost {
public:
    explicit SettingsModelSnipHost(VantrelSettingsModel& model) : model_(model) {}

    void requestScreenRecordingAccess() override;
    std::optional<std::filesystem::path> saveScreenshot(EncodedScreenshot& capture,
                                                        const std::filesystem::path& folder) override;
    bool copyToClipboard() const override;
    bool saveToFile() const override;
    bool captureCursor() const override;
    bool hideDesktopIcons() const override;
    void setLastScreenshot(platform::SharedImage image) override;
    void setActiveHistoryEntry(std::optional<std::string> id) override;
    std::optional<std::string> activeHistoryEntry() const override;
    void saveScreenshotToDefaultFolder(EncodedScreenshot& capture) override;
    void promptSaveScreenshot(std::shared_ptr<EncodedScreenshot> capture) override;
    void playSuccessSound() override;
    void playFailureSound() override;

private:
    VantrelSettingsModel& model_;
};

} // namespace tervalin::app
