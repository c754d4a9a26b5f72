// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/SettingsSection.h"

#include "VantrelDesign/VantrelStatus.h"

#include <QAbstractButton>

#include <optional>

class QLabel;
namespace platform {
class SymbolView;
}
namespace vantrel::design {
class StatusDot;
}

namespace tervalin::settings {

// One section in the sidebar: its symbol, its title and its status dot; the
// whole row is the button. White text; the selected row lies on the brand
// accent whatever accent the user chose.
class SidebarNavRow : public QAbstractButton {
    Q_OBJECT

public:
    SidebarNavRow(app::SettingsSection section, bool selected, std::optional<vantrel::design::VantrelStatus> status,
                  QWidget* parent = nullptr);

    app::SettingsSection section() const { return section_; }
    // The row's look follows these at once.
    void setSelected(bool selected);
    void setStatus(std::optional<vantrel::design::VantrelStatus> status);
    bool isSelected() const { return selected_; }
    std::optional<vantrel::design::VantrelStatus> status() const { return status_; }
    QSize sizeHint() const override { return {212, 30}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLook();

    app::SettingsSection section_;
    platform::SymbolView* symbol_;
    QLabel* title_;
    vantrel::design::StatusDot* dot_;
    bool selected_;
    std::optional<vantrel::design::VantrelStatus> status_;
};

} // namespace tervalin::settings
