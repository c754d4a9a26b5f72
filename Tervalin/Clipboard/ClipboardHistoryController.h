// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/App/StoredClipboardHistory.h"
#include "Tervalin/Clipboard/ClipboardHistoryControlling.h"
#include "Tervalin/Clipboard/ClipboardItem.h"

#include "Platform/Foundation/Subscription.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelCore/Notifications/DarwinNotificationObserver.h"

#include <functional>
#include <optional>

namespace platform {
class Defaults;
class NotificationCenter;
class Notify;
} // namespace platform

namespace tervalin::app {

class ClipboardHistoryStore;
class ClipboardPanels;

// The application's side of the clipboard history: its switch and shortcut,
// the panel that the input agent's hot-key notification opens next to the
// pointer, the paste of a picked item into the application that kept the
// focus, and the image picker of the screenshot editor. Main thread only.
class ClipboardHistoryController final : public ClipboardHistoryControlling {
public:
    using SettingsChanged = StoredClipboardHistory::SettingsChanged;
    using ImageCompletion = std::function<void(std::optional<ClipboardImage>)>;

    struct Backends {
        platform::Scheduler& scheduler;
        platform::Defaults& defaults;
        platform::Notify& notify;
        // Where the taskbar's blank click is announced.
        platform::NotificationCenter& center;
        ClipboardHistoryStore& store;
        ClipboardPanels& panels;
        // Windows mode on and input handling not paused.
        std::function<bool()> isWindowsModeActive;
        // Asks the input agent to type the paste keys; the answer is not
        // awaited.
        std::function<void()> synthesizePaste;
    };

    // The wait between closing the panel and the paste, so the focus is back
    // where the paste goes.
    static constexpr platform::Duration pasteDelay = platform::seconds(0.06);

    explicit ClipboardHistoryController(Backends backends);
    ~ClipboardHistoryController() override;

    // Where the settings are reported; set before start().
    SettingsChanged onSettingsChanged;

    // Starts the history's watch of the clipboard, listens for the hot key,
    // reports the settings, and closes the panel when switched off.
    void start();

    std::optional<HotKeyCombo> hotKey() const override { return settings_.hotKey(); }
    void setHotKey(const std::optional<HotKeyCombo>& hotKey) override { settings_.setHotKey(hotKey); }
    bool isEnabled() const override { return settings_.isEnabled(); }
    void setEnabled(bool enabled) override;

    // The hot key: opens the panel when allowed and none is open, else
    // closes it.
    void togglePanel();
    void showPanel();
    void hidePanel();
    bool isPanelOpen() const { return panelOpen_; }
    // The panel's choice: onto the clipboard, the panel closed, and the paste
    // a moment later.
    void pick(const ClipboardItem& item);

    // Opens the image picker; `completion` later hears the chosen image or
    // none. A picker still open answers its own completion with none first.
    void showImagePicker(ImageCompletion completion);
    void finishImagePicker(std::optional<ClipboardImage> image);
    bool isImagePickerOpen() const { return pickerOpen_; }

private:
    void observeToggle();
    void report(bool enabled, const HotKeyCombo& hotKey) const;

    Backends b_;
    StoredClipboardHistory settings_;
    std::optional<vantrel::core::DarwinNotificationObserver> toggleObserver_;
    platform::Subscription blankClickObserver_;
    bool panelOpen_ = false;
    bool pickerOpen_ = false;
    ImageCompletion imagePickerCompletion_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
