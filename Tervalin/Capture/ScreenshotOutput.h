// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Images/ImageCoding.h"
#include "VantrelCore/Config/ScreenshotConfig.h"

#include <filesystem>
#include <optional>
#include <string>

namespace platform {
class FileManager;
class Scheduler;
} // namespace platform

namespace tervalin::app {

class EncodedScreenshot;

// Screenshot files: which folder, which name, and the writing itself. A
// file appears whole or not at all, and never replaces another: a name that
// is taken, also by a file made a moment before by someone else, moves on
// to the next number.
class ScreenshotOutput {
public:
    static constexpr std::string_view saveFailedText = "Couldn't save the screenshot: ";
    static constexpr std::string_view encodeFailedText = "Couldn't encode the screenshot.";
    static constexpr std::string_view folderFailedText = "Couldn't create the capture folder: ";

    struct Services {
        platform::FileManager& files;
        // Names files with its local time.
        const platform::Scheduler& clock;
        // The user's desktop folder, when the desktop names one.
        std::optional<std::filesystem::path> desktopFolder;
    };

    // What became of one write: the file or folder, or the text for the
    // user; neither when the picture could not be encoded (nothing to say).
    struct Outcome {
        std::optional<std::filesystem::path> path;
        std::optional<std::string> error;
    };

    explicit ScreenshotOutput(Services services) : services_(std::move(services)) {}

    // The chosen folder, else the desktop, else home. Not created here.
    std::filesystem::path folder(const vantrel::core::ScreenshotConfig& settings) const;
    // Where the save panel starts: the chosen folder, else the desktop.
    std::optional<std::filesystem::path> panelFolder(const vantrel::core::ScreenshotConfig& settings) const;
    // The expanded template of now with the format's extension.
    std::string fileName(const vantrel::core::ScreenshotConfig& settings, vantrel::core::ScreenshotFormat format) const;
    // Encodes in the settings' format and quality and writes a new file into
    // `folder` (made with its parents), under the first free name of one
    // timestamp.
    Outcome save(EncodedScreenshot& capture, const vantrel::core::ScreenshotConfig& settings,
                 const std::filesystem::path& folder);
    // Writes the encoded picture to the file the user chose in the save
    // panel, replacing it (the panel asked).
    Outcome saveAs(EncodedScreenshot& capture, vantrel::core::ScreenshotFormat format, double quality,
                   const std::filesystem::path& file);
    // A new folder of one timed capture run inside `base` (else the
    // screenshot folder); an existing one of that name is used.
    Outcome makeTimedCaptureFolder(const std::optional<std::filesystem::path>& base,
                                   const vantrel::core::ScreenshotConfig& settings);

private:
    std::tm localNow() const;

    Services services_;
};

} // namespace tervalin::app
