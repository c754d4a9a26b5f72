// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/SnippingController.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace tervalin::bench {

// Saves into a folder as the settings model does, closing the file.
class SavingSnipHost final : public app::SnipHost {
public:
    // The folder must exist already, since opening an ofstream does not create directories.
    explicit SavingSnipHost(std::filesystem::path folder) : folder_(std::move(folder)) {}
    void requestScreenRecordingAccess() override {}
    // Nothing is written here; the only method that makes a file is saveScreenshotToDefaultFolder.
    std::optional<std::filesystem::path> saveScreenshot(app::EncodedScreenshot&, const std::filesystem::path&) override
    {
        return std::nullopt;
    }
    // Together with saveToFile below, this asks for a file and no clipboard copy.
    bool copyToClipboard() const override { return false; }
    bool saveToFile() const override { return true; }
    bool captureCursor() const override { return false; }
    bool hideDesktopIcons() const override { return false; }
    void setLastScreenshot(platform::SharedImage) override {}
    void setActiveHistoryEntry(std::optional<std::string>) override {}
    std::optional<std::string> activeHistoryEntry() const override { return std::nullopt; }
    void saveScreenshotToDefaultFolder(app::EncodedScreenshot& capture) override
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the method returns. The counter goes up first: the first file is
        // shot-1.png.
        std::ofstream(folder_ / ("shot-" + std::to_string(++count_) + ".png"), std::ios::binary) << *capture.png();
    }
    void promptSaveScreenshot(std::shared_ptr<app::EncodedScreenshot>) override {}
    void playSuccessSound() override {}
    void playFailureSound() override {}

private:
    std::filesystem::path folder_;
    // Numbers the files of one host; a second host on the same folder would start at shot-1.png
    // again and overwrite.
    int count_ = 0;
};

} // namespace tervalin::bench
