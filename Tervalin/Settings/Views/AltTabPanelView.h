// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/Views/ConfigRows.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <vector>

namespace vantrel::design {
class SettingRow;
}

namespace tervalin::settings {

class PanelTitleRow;

// The window switcher's settings: its switch and style, the switcher's own
// choices (usable only while our switcher is the style) and a button that
// shows the switcher once for a moment.
class AltTabPanelView : public QWidget {
    Q_OBJECT

public:
    explicit AltTabPanelView(app::VantrelSettingsModel& model, QWidget* parent = nullptr);

    PanelTitleRow& titleRow() const { return *titleRow_; }
    // The seven rows, top to bottom.
    const std::vector<vantrel::design::SettingRow*>& rows() const { return rows_; }

private:
    void show(const vantrel::core::VantrelConfig& configuration);

    ConfigRows bindings_;
    PanelTitleRow* titleRow_;
    std::vector<vantrel::design::SettingRow*> rows_;
    platform::Subscription configObserver_;
};

} // namespace tervalin::settings
