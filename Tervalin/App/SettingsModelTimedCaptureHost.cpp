// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/SettingsModelTimedCaptureHost.h"

#include "Tervalin/App/VantrelSettingsModel.h"

namespace tervalin::app {

// Lets a timed capture create its folder and save its stills through the settings model, whose
// screenshot settings apply to both.
std::optional<std::filesystem::path> SettingsModelTimedCaptureHost::makeTimedCaptureFolder(
    const std::optional<std::filesystem::path>& base)
{
    return model_.makeTimedCaptureFolder(base);
}

std::optional<std::filesystem::path> SettingsModelTimedCaptureHost::saveScreenshot(EncodedScreenshot& capture,
                                                                                   const std::filesystem::path& folder)
{
    // An empty result means that no file path came back for this still.
    return model_.saveScreenshot(capture, folder);
}

} // namespace tervalin::app
