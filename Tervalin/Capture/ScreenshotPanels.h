// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/ScreenshotConfig.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tervalin::app {

// The file dialogs of the screenshot settings and the user's Save. Main
// queue only.
class ScreenshotPanels {
public:
    struct SaveRequest {
        std::string proposedName;
        // None: the dialog's own choice.
        std::optional<std::filesystem::path> startFolder;
        // The only type offered.
        vantrel::core::ScreenshotFormat format = vantrel::core::ScreenshotFormat::png;
    };
    using SaveCompletion = std::function<void(std::optional<std::filesystem::path> chosen)>;

    virtual ~ScreenshotPanels() = default;

    // Brings the application forward and shows the save dialog without
    // blocking; `completion` gets the chosen file, or none when cancelled.
    // Replacing an existing file is confirmed inside the dialog.
    virtual void runSavePanel(SaveRequest request, SaveCompletion completion) = 0;
    // Asks for a folder and waits for the answer; none when cancelled.
    virtual std::optional<std::filesystem::path>
    chooseFolder(const std::optional<std::filesystem::path>& startFolder) = 0;
};

} // namespace tervalin::app
