// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/Views/ConfigRows.h"

#include "Tervalin/App/SystemSwitches.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

class QLabel;

namespace vantrel::design {
class SettingRow;
}

namespace tervalin::settings {

// The file manager's enhancements: six switches the agents and the file
// manager extension read from the configuration, and the two display
// switches that change the desktop's own setting too. A display change the
// desktop refused shows under its group, and a setting the desktop lacks
// leaves its row disabled with the reason.
class FinderPanelView : public QWidget {
    Q_OBJECT

public:
    explicit FinderPanelView(app::VantrelSettingsModel& model, QWidget* parent = nullptr);

    vantrel::design::SettingRow& extensionsRow() const { return *extensionsRow_; }
    vantrel::design::SettingRow& hiddenRow() const { return *hiddenRow_; }
    // What the desktop said to the display switches; empty while it took
    // every change.
    QString failureText() const;

private:
    using Failure = std::optional<app::FileManagerSwitchFailure>;
    void showFailures(const Failure& extensions, const Failure& hidden);

    ConfigRows bindings_;
    vantrel::design::SettingRow* extensionsRow_;
    vantrel::design::SettingRow* hiddenRow_;
    QLabel* failure_;
    platform::Subscription configObserver_;
    platform::Subscription extensionsObserver_;
    platform::Subscription hiddenObserver_;
};

} // namespace tervalin::settings
