// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/ScreenshotOutput.h"

#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/ScreenshotFileNames.h"

#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <ctime>

namespace tervalin::app {

namespace fs = std::filesystem;

namespace {

// Far beyond any real folder; only a folder that refuses every name (or a
// loop gone wrong) gets here.
constexpr int maximumNumber = 100000;

// Returns the text of the error code alone, without the extra context that `what()` may carry,
// because callers put their own message in front of it.
std::string describe(const std::system_error& error)
{
    return error.code().message();
}

// An empty string counts as not chosen, so a blank setting falls through to the next folder
// instead of becoming an empty path.
bool isSet(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

} // namespace

std::tm ScreenshotOutput::localNow() const
{
    const std::time_t seconds = platform::WallClock::to_time_t(services_.clock.now());
    // `localtime_r` fills this local value rather than a buffer shared by the whole process, so a
    // conversion elsewhere cannot change the result.
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return local;
}

fs::path ScreenshotOutput::folder(const vantrel::core::ScreenshotConfig& settings) const
{
    if (isSet(settings.saveDirectory))
        return fs::path(*settings.saveDirectory);
    // The home directory makes the last step certain to give a path, whereas `panelFolder` stops
    // at the desktop and may return none.
    if (services_.desktopFolder)
        return *services_.desktopFolder;
    return services_.files.homeDirectory();
}

std::optional<fs::path> ScreenshotOutput::panelFolder(const vantrel::core::ScreenshotConfig& settings) const
{
    if (isSet(settings.saveDirectory))
        return fs::path(*settings.saveDirectory);
    return services_.desktopFolder;
}

// Does not look at the disk: the number is fixed at 1, so the proposed name may already be taken.
// Only `save` searches for a free one.
std::string ScreenshotOutput::fileName(const vantrel::core::ScreenshotConfig& settings,
                                       vantrel::core::ScreenshotFormat format) const
{
    return numberedScreenshotFileName(screenshotBaseName(settings.filenameTemplate, localNow()), 1, format);
}

ScreenshotOutput::Outcome ScreenshotOutput::save(EncodedScreenshot& capture,
                                                 const vantrel::core::ScreenshotConfig& settings, const fs::path& folder)
{
    const std::optional<std::string>& bytes = capture.bytes(imageFileFormat(settings.fileFormat), settings.jpegQuality);
    // Both fields stay empty here, so the caller gets no text to show; `saveAs` reports the same
    // failure with `encodeFailedText`.
    if (!bytes)
        return {};
    // One timestamp for every candidate.
    const std::string baseName = screenshotBaseName(settings.filenameTemplate, localNow());
    // The folder is made only after encoding has succeeded, so a picture that cannot be encoded
    // leaves no empty folder behind.
    try {
        services_.files.createDirectory(folder, true);
    } catch (const platform::FileError& error) {
        return {std::nullopt, std::string(saveFailedText) + describe(error)};
    }
    // If the names for 1 and 2 are taken, two attempts fail with `file_exists` and the third is
    // written and returned.
    for (int number = 1; number <= maximumNumber; ++number) {
        const fs::path candidate = folder / numberedScreenshotFileName(baseName, number, settings.fileFormat);
        try {
            // Checked and taken in one step: a file that appeared since the
            // last look is never replaced.
            services_.files.createFileAtomically(candidate, *bytes);
            return {candidate, std::nullopt};
        } catch (const platform::FileError& error) {
            // Only a taken name is worth another number. Other errors, such as a full disk or
            // missing permission, end the search at once.
            if (error.code() != std::errc::file_exists)
                return {std::nullopt, std::string(saveFailedText) + describe(error)};
        }
    }
    return {std::nullopt, std::string(saveFailedText) + std::make_error_code(std::errc::file_exists).message()};
}

ScreenshotOutput::Outcome ScreenshotOutput::saveAs(EncodedScreenshot& capture, vantrel::core::ScreenshotFormat format,
                                                   double quality, const fs::path& file)
{
    const std::optional<std::string>& bytes = capture.bytes(imageFileFormat(format), quality);
    if (!bytes)
        return {std::nullopt, std::string(encodeFailedText)};
    try {
        // Writes to exactly the given path, with no numbering and no folder creation.
        services_.files.writeFileAtomically(file, *bytes);
    } catch (const platform::FileError& error) {
        return {std::nullopt, std::string(saveFailedText) + describe(error)};
    }
    return {file, std::nullopt};
}

ScreenshotOutput::Outcome ScreenshotOutput::makeTimedCaptureFolder(const std::optional<fs::path>& base,
                                                                   const vantrel::core::ScreenshotConfig& settings)
{
    // `folder(settings)` is evaluated even when `base` is set; it only computes a path, so nothing
    // is created by that.
    const fs::path made = base.value_or(folder(settings)) / timedCaptureFolderName(localNow());
    try {
        services_.files.createDirectory(made, true);
    } catch (const platform::FileError& error) {
        return {std::nullopt, std::string(folderFailedText) + describe(error)};
    }
    return {made, std::nullopt};
}

} // namespace tervalin::app
