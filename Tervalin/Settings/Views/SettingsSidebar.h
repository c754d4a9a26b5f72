// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/SettingsSection.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace tervalin::app {
class VantrelSettingsModel;
}

namespace tervalin::settings {

class SidebarMasterToggle;
class SidebarNavRow;

// The settings window's first column, 236 wide on its own dark background:
// the brand header, the Windows Mode card, the search field and one row per
// section that matches the search. A row selects its section in the model;
// the search never changes the selection. Follows the model's configuration,
// pause, selection and permission reports as they are published.
class SettingsSidebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 236;

    explicit SettingsSidebar(app::VantrelSettingsModel& model, QWidget* parent = nullptr);
    ~SettingsSidebar() override;

    QLineEdit& searchField() { return *search_; }
    QToolButton& clearButton() { return *clear_; }
    SidebarMasterToggle& masterToggle() { return *master_; }
    // The rows shown now, in their order.
    std::vector<SidebarNavRow*> rows() const;
    // "No matches" while the search lists nothing.
    bool showsNoMatches() const;

    // Reads the model and the search text again; done by itself after each
    // publication and keystroke.
    void rebuild();

protected:
    void paintEvent(QPaintEvent* event) override;

private:

    app::VantrelSettingsModel& model_;
    SidebarMasterToggle* master_;
    QLineEdit* search_;
    QToolButton* clear_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    QLabel* noMatches_;
    std::vector<SidebarNavRow*> rows_;
    std::vector<platform::Subscription> observers_;
};

} // namespace tervalin::settings
