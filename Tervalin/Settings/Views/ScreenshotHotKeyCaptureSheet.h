// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"
#include "VantrelCore/Config/KeyboardHotKey.h"

#include <QDialog>

#include <functional>

class QPushButton;

namespace platform {
class KeyDownMonitors;
}

namespace tervalin::settings {

class KeyChordSlot;

// Records one screenshot shortcut: while shown, every key pressed in the
// application becomes the shortcut, with or without modifiers, Return and
// Escape included, and goes no further, so only a click on Save or Cancel
// ends the sheet. Nothing is checked; Save hands the shortcut to `save`,
// then closes.
class ScreenshotHotKeyCaptureSheet : public QDialog {
    Q_OBJECT

public:
    ScreenshotHotKeyCaptureSheet(const vantrel::core::KeyboardHotKey& initial, const QString& title,
                                 bool showRegionPresets, platform::KeyDownMonitors& monitors,
                                 std::function<void(const vantrel::core::KeyboardHotKey&)> save,
                                 std::function<void()> close, QWidget* parent = nullptr);

    const vantrel::core::KeyboardHotKey& capturedHotKey() const { return captured_; }
    bool isMonitoring() const { return monitor_.isActive(); }
    QStringList shownKeys() const;
    QPushButton& saveButton() const { return *save_; }
    QPushButton& cancelButton() const { return *cancel_; }
    // Null unless the region presets show.
    QPushButton* defaultPresetButton() const { return defaultPreset_; }
    QPushButton* printScreenPresetButton() const { return printScreenPreset_; }

    // The window manager closing it: the close action runs.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void capture(const vantrel::core::KeyboardHotKey& hotKey);

    vantrel::core::KeyboardHotKey captured_;
    platform::KeyDownMonitors& monitors_;
    std::function<void(const vantrel::core::KeyboardHotKey&)> saveHotKey_;
    std::function<void()> close_;
    platform::Subscription monitor_;
    KeyChordSlot* chord_;
    QPushButton* cancel_;
    QPushButton* save_;
    QPushButton* defaultPreset_ = nullptr;
    QPushButton* printScreenPreset_ = nullptr;
};

} // namespace tervalin::settings
