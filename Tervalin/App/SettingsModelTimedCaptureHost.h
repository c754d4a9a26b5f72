// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/Timed/TimedCaptureHost.h"

namespace tervalin::app {

class VantrelSettingsModel;

// The settings model as a timed capture's host: the run folder and the
// quiet saving of stills under the screenshot settings. The model outlives
// it.
class SettingsModelTimedCaptureHost final : public TimedCaptureHost {
public:
    explicit SettingsModelTimedCaptureHost(VantrelSettingsModel& model) : model_(model) {}

    std::optional<std::filesystem::path> makeTimedCaptureFolder(
        const std::optional<std::filesystem::path>& base) override;
    std::optional<std::filesystem::path> saveScreenshot(EncodedScreenshot& capture,
                                                        const std::filesystem::path& folder) override;

private:
    VantrelSettingsModel& model_;
};

} // namespace tervalin::app
