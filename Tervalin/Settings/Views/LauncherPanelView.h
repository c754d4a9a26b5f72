// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/Views/ConfigRows.h"
#include "Tervalin/Settings/Views/LauncherAppViews.h"
#include "Tervalin/Settings/Views/SheetSlot.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace platform {
class KeyDownMonitors;
}

namespace tervalin::settings {

class KeyChordSlot;
class LauncherPanelApps;
class LauncherTriggerCaptureSheet;
class PanelTitleRow;

// The start launcher's settings: its trigger (shown as saved, recorded in
// a sheet), what its search covers, the pinned and recent strips and a
// search of the catalogue to pin, unpin and open from.
class LauncherPanelView : public QWidget {
    Q_OBJECT

public:
    struct Environment {
        app::VantrelSettingsModel& model;
        platform::KeyDownMonitors& keyMonitors;
        LauncherPanelApps& apps;
        std::function<QIcon(const app::LauncherAppRecord&)> icon;
        // Told while the trigger sheet records.
        std::function<void(bool)> triggerRecording;
    };

    explicit LauncherPanelView(Environment environment, QWidget* parent = nullptr);
    ~LauncherPanelView() override;

    PanelTitleRow& titleRow() const { return *titleRow_; }
    QStringList triggerKeys() const;
    QPushButton& changeTriggerButton() const { return *changeTrigger_; }
    QLineEdit& searchField() const { return *search_; }
    // The strips and rows as they show now.
    std::vector<LauncherAppStrip*> strips() const;
    std::vector<LauncherAppRow*> rows() const;
    LauncherTriggerCaptureSheet* triggerSheet() const { return sheet_.get(); }

    void showTriggerSheet();

private:
    // What the strips and rows are made of besides the catalogue and the
    // search: any other change of the configuration leaves them as they are.
    struct ShownApps {
        std::vector<std::string> pinned;
        std::vector<std::string> recent;
        bool showRecents = false;
        bool searchApps = false;

        bool operator==(const ShownApps&) const = default;
    };
    static ShownApps shownApps(const vantrel::core::VantrelConfig& configuration);

    void showConfiguration(const vantrel::core::VantrelConfig& configuration);
    void rebuildApps(const vantrel::core::VantrelConfig& configuration);
    void rebuildRows(const vantrel::core::VantrelConfig& configuration);
    void closeSheet();

    Environment environment_;
    LauncherAppActions actions_;
    ConfigRows bindings_;
    PanelTitleRow* titleRow_;
    KeyChordSlot* trigger_;
    QPushButton* changeTrigger_;
    QVBoxLayout* strips_;
    QLineEdit* search_;
    QVBoxLayout* rows_;
    SheetSlot<LauncherTriggerCaptureSheet> sheet_;
    std::optional<ShownApps> shown_;
    platform::Subscription configObserver_;
    platform::Subscription catalogueObserver_;
};

} // namespace tervalin::settings
