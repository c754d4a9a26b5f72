// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/Views/ConfigRows.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <vector>

class QAbstractButton;
class QPushButton;

namespace tervalin::settings {

// The accent colour, the event sounds and two groups that only inform: the
// pointer theme and the window controls stay the desktop's own. The panel
// never touches the configuration's cursor and window-control fields.
class AppearancePanelView : public QWidget {
    Q_OBJECT

public:
    explicit AppearancePanelView(app::VantrelSettingsModel& model, QWidget* parent = nullptr);

    // One per accent, in the configuration's order.
    const std::vector<QAbstractButton*>& swatches() const { return swatches_; }
    QPushButton& previewButton() const { return *preview_; }
    QPushButton& openSettingsButton() const { return *openSettings_; }

private:
    void showConfiguration(const vantrel::core::VantrelConfig& configuration);

    ConfigRows bindings_;
    std::vector<QAbstractButton*> swatches_;
    QPushButton* preview_;
    QPushButton* openSettings_;
    platform::Subscription configObserver_;
};

} // namespace tervalin::settings
