// SPDX-License-Identifier: GPL-3.0-or-later
// The model as the capture flows' host, and the screenshot output it offers
// beside that: saving into the screenshot folder or through the save
// dialog, timed-capture folders, and the screenshot panel's settings.
#include "Tervalin/App/VantrelSettingsModel.h"

#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/ScreenshotFileNames.h"
#include "Tervalin/Capture/ScreenshotOutput.h"
#include "Tervalin/Capture/ScreenshotPanels.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

namespace tervalin::app {

namespace fs = std::filesystem;

namespace {

// Connects the capture flows and the screenshot panel to the screenshot output, which does the
// saving and naming. The methods pass it the current screenshot settings and turn its outcome, a
// path or an error, into lastError, a sound and a toast. Saving to a given folder stays quiet on
// success, while the default folder and the save dialog both end in confirmScreenshotSaved.
// Folders picked in a dialog go back into the configuration, so later saves start from them.
constexpr std::string_view savedSymbol = "checkmark.circle.fill";

} // namespace

void VantrelSettingsModel::requestScreenRecordingAccess()
{
    // X11 has nothing to ask: the text says what the display must allow.
    lastError.set(std::string(screenCaptureFailedText));
    playFeedbackSound(FeedbackSound::failure);
}

// Reports an error but confirms nothing: no sound, no toast, and an earlier error stays in place.
// A series of stills can thus be saved without a signal for each.
std::optional<fs::path> VantrelSettingsModel::saveScreenshot(EncodedScreenshot& capture, const fs::path& folder)
{
    const ScreenshotOutput::Outcome outcome = screenshotOutput_->save(capture, config.get().screenshot, folder);
    if (outcome.error)
        lastError.set(outcome.error);
    return outcome.path;
}

fs::path VantrelSettingsModel::screenshotFolderURL() const
{
    return screenshotOutput_->folder(config.get().screenshot);
}

// Clears an error left by an earlier attempt before it signals success. The toast names only the
// last folder: /home/u/Pictures/a.png gives "Saved to Pictures".
void VantrelSettingsModel::confirmScreenshotSaved(const fs::path& file)
{
    lastError.set(std::nullopt);
    playFeedbackSound(FeedbackSound::success);
    if (hooks_.presentToast)
        hooks_.presentToast("Saved to " + file.parent_path().filename().string(), std::string(savedSymbol),
                            toastDuration);
}

std::optional<fs::path> VantrelSettingsModel::saveScreenshotToDefaultFolder(EncodedScreenshot& capture)
{
    // A copy, so that the folder and the save rest on the same settings whatever happens to the
    // configuration meanwhile.
    const vantrel::core::ScreenshotConfig settings = config.get().screenshot;
    const ScreenshotOutput::Outcome outcome =
        screenshotOutput_->save(capture, settings, screenshotOutput_->folder(settings));
    if (!outcome.path) {
        if (outcome.error)
            lastError.set(outcome.error);
        return std::nullopt;
    }
    // Only the file name goes into the log, not the folder.
    vantrel::core::VantrelLogger::app().notice("Saved screenshot to " + outcome.path->filename().string());
    confirmScreenshotSaved(*outcome.path);
    return outcome.path;
}

// With automatic saving on there is no dialog. Otherwise the capture is shared with the dialog's
// callback, which keeps it alive until the user has chosen.
void VantrelSettingsModel::promptSaveScreenshot(std::shared_ptr<EncodedScreenshot> capture)
{
    const vantrel::core::ScreenshotConfig& settings = config.get().screenshot;
    if (settings.autoSaveToLocation) {
        saveScreenshotToDefaultFolder(*capture);
        return;
    }
    if (!hooks_.screenshotPanels)
        return;
    // The format is the one of the moment the dialog opens; the quality is
    // read when it closes.
    const vantrel::core::ScreenshotFormat format = settings.fileFormat;
    ScreenshotPanels::SaveRequest request{screenshotOutput_->fileName(settings, format),
                                          screenshotOutput_->panelFolder(settings), format};
    // The guard ties the callback to the model's lifetime, since the dialog may close later than
    // this call returns.
    auto finish = lifetime_.guard([this, capture, format](const fs::path& chosen) {
        const ScreenshotOutput::Outcome outcome =
            screenshotOutput_->saveAs(*capture, format, config.get().screenshot.jpegQuality, chosen);
        if (!outcome.path) {
            lastError.set(outcome.error);
            return;
        }
        // Read afresh, because the configuration may have changed while the dialog was open; an
        // older copy would undo that.
        vantrel::core::VantrelConfig changed = config.get();
        // The folder is remembered only after a successful save: /home/u/Shots/a.png stores
        // /home/u/Shots.
        changed.screenshot.saveDirectory = chosen.parent_path().string();
        updateConfig(std::move(changed));
        confirmScreenshotSaved(chosen);
    });
    // A cancelled dialog gives no path and leaves the settings and lastError alone.
    hooks_.screenshotPanels->runSavePanel(std::move(request), [finish](std::optional<fs::path> chosen) {
        if (chosen)
            finish(*chosen);
    });
}

std::optional<fs::path> VantrelSettingsModel::makeTimedCaptureFolder(const std::optional<fs::path>& base)
{
    const ScreenshotOutput::Outcome outcome = screenshotOutput_->makeTimedCaptureFolder(base, config.get().screenshot);
    if (outcome.error)
        lastError.set(outcome.error);
    return outcome.path;
}

std::string VantrelSettingsModel::screenshotFileName(vantrel::core::ScreenshotFormat format) const
{
    return screenshotOutput_->fileName(config.get().screenshot, format);
}

void VantrelSettingsModel::setScreenshotFilenameTemplate(std::string_view text)
{
    vantrel::core::VantrelConfig changed = config.get();
    changed.screenshot.filenameTemplate = storedFilenameTemplate(text);
    updateConfig(std::move(changed));
}

std::string VantrelSettingsModel::screenshotFolderDisplayName() const
{
    // The namespace is spelled out because the bare name would find this member function first,
    // not the free function.
    return app::screenshotFolderDisplayName(config.get().screenshot.saveDirectory);
}

void VantrelSettingsModel::chooseScreenshotFolder()
{
    if (!hooks_.screenshotPanels)
        return;
    const std::optional<std::string>& current = config.get().screenshot.saveDirectory;
    std::optional<fs::path> start;
    // An empty stored folder counts as none, so the dialog gets no starting folder.
    if (current && !current->empty())
        start = fs::path(*current);
    const std::optional<fs::path> chosen = hooks_.screenshotPanels->chooseFolder(start);
    if (!chosen)
        return;
    // Only a folder that was really chosen gets this far; cancelling leaves the stored one.
    vantrel::core::VantrelConfig changed = config.get();
    changed.screenshot.saveDirectory = chosen->string();
    updateConfig(std::move(changed));
}

} // namespace tervalin::app
