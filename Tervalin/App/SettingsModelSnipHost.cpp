// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/SettingsModelSnipHost.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Capture/CapturePixels.h"

namespace tervalin::app {

// Hands the screenshot controller's calls on to the settings model and keeps no state of its own.
// Switches are read from the model at each call, so a change takes effect at the next question,
// and the last screenshot and active history entry live in the model too.
void SettingsModelSnipHost::requestScreenRecordingAccess() { model_.requestScreenRecordingAccess(); }

std::optional<std::filesystem::path> SettingsModelSnipHost::saveScreenshot(EncodedScreenshot& capture,
                                                                           const std::filesystem::path& folder)
{
    return model_.saveScreenshot(capture, folder);
}

bool SettingsModelSnipHost::copyToClipboard() const { return model_.copyToClipboard(); }
bool SettingsModelSnipHost::saveToFile() const { return model_.saveToFile(); }
bool SettingsModelSnipHost::captureCursor() const { return model_.captureCursor(); }
bool SettingsModelSnipHost::hideDesktopIcons() const { return model_.hideDesktopIcons(); }

void SettingsModelSnipHost::setLastScreenshot(platform::SharedImage image)
{
    // A null image clears the last screenshot and is never passed to the conversion.
    model_.lastScreenshotImage = image ? captureImageOf(std::move(image)) : nullptr;
}

void SettingsModelSnipHost::setActiveHistoryEntry(std::optional<std::string> id)
{
    // An empty id means that no history entry is active.
    model_.activeHistoryEntryID = std::move(id);
}

std::optional<std::string> SettingsModelSnipHost::activeHistoryEntry() const { return model_.activeHistoryEntryID; }

void SettingsModelSnipHost::saveScreenshotToDefaultFolder(EncodedScreenshot& capture)
{
    // The path is dropped here: the model has already confirmed the save or set its error.
    model_.saveScreenshotToDefaultFolder(capture);
}

void SettingsModelSnipHost::promptSaveScreenshot(std::shared_ptr<EncodedScreenshot> capture)
{
    model_.promptSaveScreenshot(std::move(capture));
}

void SettingsModelSnipHost::playSuccessSound() { model_.playFeedbackSound(FeedbackSound::success); }
void SettingsModelSnipHost::playFailureSound() { model_.playFeedbackSound(FeedbackSound::failure); }

} // namespace tervalin::app
