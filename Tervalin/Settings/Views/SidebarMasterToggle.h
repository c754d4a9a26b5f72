// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace tervalin::app {
class VantrelSettingsModel;
}
namespace vantrel::design {
class LargeSwitch;
}

namespace tervalin::settings {

// The sidebar's Windows Mode card: the state line ("Paused", "On", "Off"),
// Resume while the runtime is paused, and the large switch, which hands the
// new value to the model's setWindowsMode().
class SidebarMasterToggle : public QWidget {
    Q_OBJECT

public:
    explicit SidebarMasterToggle(app::VantrelSettingsModel& model, QWidget* parent = nullptr);

    // Reads the model again.
    void refresh();
    QString stateText() const;
    vantrel::design::LargeSwitch& largeSwitch() { return *switch_; }
    QPushButton& resumeButton() { return *resume_; }
    bool isOn() const { return on_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    app::VantrelSettingsModel& model_;
    QLabel* state_;
    QPushButton* resume_;
    vantrel::design::LargeSwitch* switch_;
    bool on_ = false;
};

} // namespace tervalin::settings
