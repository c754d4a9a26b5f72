// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/Tray/HotKeyRecorderModel.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace tervalin::app {

class TraySymbolButton;

// The shortcut control: the shortcut as a chip with a clear button, and a
// button to record a new one ("Set", "Change", "Cancel"). While recording
// it shows "Press keys…" or, in red, why the last keys were refused. It
// stops recording when it leaves the screen, so no monitor outlives it.
class HotKeyRecorder : public QWidget {
    Q_OBJECT

public:
    HotKeyRecorder(HotKeyRecorderModel::Getter getter, HotKeyRecorderModel::Setter setter,
                   HotKeyRecorderModel::Rejection reject, platform::KeyDownMonitors& monitors,
                   QWidget* parent = nullptr);

    HotKeyRecorderModel& model() { return model_; }
    QPushButton& mainButton() const { return *button_; }
    TraySymbolButton& clearButton() const { return *clear_; }
    // The chip's text; empty when no chip is shown.
    QString chipText() const;
    // The recording line; empty when not recording.
    QString statusText() const;
    bool statusIsRefusal() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void showState(const HotKeyRecorderModel::State& state);

    HotKeyRecorderModel model_;
    QLabel* chip_;
    TraySymbolButton* clear_;
    QLabel* status_;
    QPushButton* button_;
    platform::Subscription stateObserver_;
};

} // namespace tervalin::app
