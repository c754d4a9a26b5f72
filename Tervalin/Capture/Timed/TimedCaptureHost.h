// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

namespace tervalin::app {

class EncodedScreenshot;

// What a timed capture asks of the application: its run folder and the
// saving of each still under the screenshot settings. Main queue only; a run
// holds its host weakly.
class TimedCaptureHost {
public:
    virtual ~TimedCaptureHost() = default;

    // A new "Tervalin Timed Capture <date> at <time>" folder inside `base`
    // (else the screenshot folder); none when it cannot be made.
    virtual std::optional<std::filesystem::path> makeTimedCaptureFolder(
        const std::optional<std::filesystem::path>& base) = 0;
    // Writes the still into `folder` in the screenshot format under the
    // screenshot file name, quietly; none when it could not be written.
    virtual std::optional<std::filesystem::path> saveScreenshot(EncodedScreenshot& capture,
                                                                const std::filesystem::path& folder) = 0;
};

} // namespace tervalin::app
