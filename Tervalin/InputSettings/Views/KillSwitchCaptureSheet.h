// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/InputSettings/KillSwitchCapture.h"

#include "Platform/Foundation/Subscription.h"
#include "Platform/UI/KeyDownMonitors.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace platform {
class SymbolView;
}

namespace tervalin::input_settings {

class VantrelKeyCombo;

// "Change kill-switch": while it is shown every key press is recorded as
// the new chord and goes no further, Return, Escape and Tab included; the
// buttons take clicks. "Save" hands the chord to `save` (the settings
// model's setKillSwitch) and closes on success; "Cancel" closes.
class KillSwitchCaptureSheet : public QDialog {
    Q_OBJECT

public:
    KillSwitchCaptureSheet(const vantrel::core::KeyboardHotKey& stored, platform::KeyDownMonitors& monitors,
                           std::function<bool(const vantrel::core::KeyboardHotKey&)> save,
                           std::function<void()> close, QWidget* parent = nullptr);

    const KillSwitchCapture& capture() const { return capture_; }
    bool isMonitoring() const { return monitor_.isActive(); }
    QPushButton& saveButton() const { return *save_; }
    QPushButton& cancelButton() const { return *cancel_; }
    QPushButton& useDefaultButton() const { return *useDefault_; }
    QString statusText() const;
    VantrelKeyCombo& chord() const { return *chord_; }

    // The window manager closing it: the close action runs.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    KillSwitchCapture capture_;
    platform::KeyDownMonitors& monitors_;
    std::function<bool(const vantrel::core::KeyboardHotKey&)> saveChord_;
    std::function<void()> close_;
    platform::Subscription monitor_;
    VantrelKeyCombo* chord_;
    platform::SymbolView* symbol_;
    QLabel* status_;
    QPushButton* cancel_;
    QPushButton* useDefault_;
    QPushButton* save_;
};

} // namespace tervalin::input_settings
