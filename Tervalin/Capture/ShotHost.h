// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

namespace tervalin::app {

class EncodedScreenshot;

// What the capture flows ask of the application: the screen-capture
// failure, saving a still into a folder, and the four screenshot switches,
// read from the configuration at each call. Main queue only; a flow holds
// its host weakly.
class ShotHost {
public:
    virtual ~ShotHost() = default;

    // A still could not be taken: the user is told why, with the failure
    // sound.
    virtual void requestScreenRecordingAccess() = 0;
    // Writes the still into `folder` under the screenshot settings, quietly:
    // no sound, toast or log. None when it could not be written.
    virtual std::optional<std::filesystem::path> saveScreenshot(EncodedScreenshot& capture,
                                                                const std::filesystem::path& folder) = 0;
    virtual bool copyToClipboard() const = 0;
    virtual bool saveToFile() const = 0;
    virtual bool captureCursor() const = 0;
    virtual bool hideDesktopIcons() const = 0;
};

} // namespace tervalin::app
