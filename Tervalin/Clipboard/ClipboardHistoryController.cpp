// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/ClipboardHistoryController.h"

#include "Tervalin/App/InProcessNotifications.h"
#include "Tervalin/Clipboard/ClipboardHistoryStore.h"
#include "Tervalin/Clipboard/ClipboardPanels.h"

#include "Platform/Foundation/Observation/NotificationCenter.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

namespace tervalin::app {

// Connects the clipboard history's switch and hot key with its panel and with the image picker.
// start and setEnabled bring the store's monitoring and the panel in line with the switch; the hot
// key's notification leads to togglePanel, and a blank click on the taskbar to hidePanel, by way
// of the main queue. A picked item goes to the pasteboard, the panel closes, and the paste follows
// after a delay. panelOpen_ and pickerOpen_ record what is open, so closing twice does nothing.
ClipboardHistoryController::ClipboardHistoryController(Backends backends)
    : b_(std::move(backends))
    , settings_(b_.defaults, [this](bool enabled, const HotKeyCombo& hotKey) { report(enabled, hotKey); })
{
    blankClickObserver_ = b_.center.addObserver(
        std::string(taskbarBlankClickedNotification),
        [queue = b_.scheduler.mainQueue(), hide = lifetime_.guard([this] { hidePanel(); })] { queue->async(hide); });
}

ClipboardHistoryController::~ClipboardHistoryController()
{
    blankClickObserver_.cancel();
    b_.panels.closeHistoryPanel();
    b_.panels.closeImagePicker();
}

// onSettingsChanged is read at each report, so a callback assigned after construction is still
// reached by the one given to settings_.
void ClipboardHistoryController::report(bool enabled, const HotKeyCombo& hotKey) const
{
    if (onSettingsChanged)
        onSettingsChanged(enabled, hotKey);
}

void ClipboardHistoryController::observeToggle()
{
    // start and every setEnabled come through here; without this check, each would replace the
    // observer with a new registration.
    if (toggleObserver_)
        return;
    auto queue = b_.scheduler.mainQueue();
    toggleObserver_.emplace(b_.notify, std::string(vantrel::core::VantrelDarwinNotification::clipboardToggleRequestedName),
                            queue, lifetime_.guard([this] { togglePanel(); }));
}

void ClipboardHistoryController::start()
{
    b_.store.refreshMonitoring();
    observeToggle();
    // A stored shortcut that cannot be read gives none, and the default is reported in its place.
    report(isEnabled(), hotKey().value_or(defaultClipboardHistoryHotKey));
    if (!isEnabled())
        hidePanel();
}

void ClipboardHistoryController::setEnabled(bool enabled)
{
    // Compared before the write, since afterwards isEnabled() would already give the new value.
    const bool changed = enabled != isEnabled();
    // Writes the switch when it changed and reports the settings either way.
    settings_.setEnabled(enabled);
    if (changed)
        b_.store.refreshMonitoring();
    observeToggle();
    if (!enabled)
        hidePanel();
}

void ClipboardHistoryController::togglePanel()
{
    // Only Windows mode is asked here; showPanel checks the switch itself, so the hot key opens
    // nothing while the history is off.
    if (b_.isWindowsModeActive() && !panelOpen_)
        showPanel();
    else
        hidePanel();
}

void ClipboardHistoryController::showPanel()
{
    if (!b_.isWindowsModeActive() || !isEnabled() || panelOpen_)
        return;
    panelOpen_ = true;
    b_.panels.openHistoryPanel(ClipboardPanels::HistoryCallbacks{
        .pick = lifetime_.guard([this](const ClipboardItem& item) { pick(item); }),
        .closed = lifetime_.guard([this] { hidePanel(); }),
    });
}

void ClipboardHistoryController::hidePanel()
{
    if (!panelOpen_)
        return;
    // Cleared before the close, so a closed callback that arrives during it returns at the check
    // above instead of closing again.
    panelOpen_ = false;
    b_.panels.closeHistoryPanel();
}

void ClipboardHistoryController::pick(const ClipboardItem& item)
{
    // The item has to be on the pasteboard before the paste keys are typed, and the panel closed
    // so the focus can return.
    b_.store.copyToPasteboard(item);
    hidePanel();
    // Holds only the way to the agent: the paste is due even if the
    // controller is gone by then.
    b_.scheduler.mainQueue()->asyncAfter(pasteDelay, [paste = b_.synthesizePaste] {
        if (paste)
            paste();
    });
}

void ClipboardHistoryController::showImagePicker(ImageCompletion completion)
{
    // A picker still open is closed and its completion answered before the new completion takes
    // its place.
    finishImagePicker(std::nullopt);
    imagePickerCompletion_ = std::move(completion);
    pickerOpen_ = true;
    b_.panels.openImagePicker(ClipboardPanels::PickerCallbacks{
        .pick = lifetime_.guard([this](const ClipboardImage& image) { finishImagePicker(image); }),
        .cancel = lifetime_.guard([this] { finishImagePicker(std::nullopt); }),
    });
}

void ClipboardHistoryController::finishImagePicker(std::optional<ClipboardImage> image)
{
    // The completion leaves the member before anything is called, so it runs once even if closing
    // the picker calls back into here. It runs last, and may therefore open another picker without
    // having that one's completion cleared. The explicit null is needed because a moved-from
    // std::function need not be empty.
    auto completion = std::move(imagePickerCompletion_);
    imagePickerCompletion_ = nullptr;
    if (pickerOpen_) {
        pickerOpen_ = false;
        b_.panels.closeImagePicker();
    }
    if (completion)
        completion(std::move(image));
}

} // namespace tervalin::app
