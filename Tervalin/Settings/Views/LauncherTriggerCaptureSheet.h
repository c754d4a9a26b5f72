// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/LauncherTriggerCapture.h"

#include "Platform/Foundation/Subscription.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace platform {
class KeyDownMonitors;
class SymbolView;
}

namespace tervalin::app {
class VantrelSettingsModel;
}

namespace tervalin::settings {

class KeyChordSlot;

// Records how the launcher opens: a modifier pressed alone, or a chord.
// When shown it starts from the saved trigger and takes every key press
// and modifier change of the application, using each up; a lone modifier
// or a chord with modifiers is recorded, anything else changes nothing.
// Save writes only the field of the recorded kind. While it is shown
// `recording` is told so, so that the saved trigger does not open the
// launcher while the user presses it here.
class LauncherTriggerCaptureSheet : public QDialog {
    Q_OBJECT

public:
    LauncherTriggerCaptureSheet(app::VantrelSettingsModel& model, platform::KeyDownMonitors& monitors,
                                std::function<void(bool)> recording, std::function<void()> close,
                                QWidget* parent = nullptr);
    ~LauncherTriggerCaptureSheet() override;

    const LauncherTriggerCapture& capture() const { return capture_; }
    bool isMonitoring() const { return keyMonitor_.isActive(); }
    QStringList shownKeys() const;
    QString modeText() const;
    QPushButton& saveButton() const { return *save_; }
    QPushButton& cancelButton() const { return *cancel_; }
    QPushButton& useCommandButton() const { return *useCommand_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void stopRecording();

    app::VantrelSettingsModel& model_;
    platform::KeyDownMonitors& monitors_;
    std::function<void(bool)> recording_;
    std::function<void()> close_;
    LauncherTriggerCapture capture_;
    platform::Subscription keyMonitor_;
    platform::Subscription modifierMonitor_;
    KeyChordSlot* chord_;
    platform::SymbolView* modeSymbol_;
    QLabel* mode_;
    QPushButton* cancel_;
    QPushButton* useCommand_;
    QPushButton* save_;
};

} // namespace tervalin::settings
