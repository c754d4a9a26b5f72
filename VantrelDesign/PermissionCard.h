// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/PermissionCardState.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace platform {
class SymbolView;
}

namespace vantrel::design {

class DesignLabel;
class PillLabel;
class ProminentButton;

// One permission with its state: a symbol in the state's tint, the title
// with a pill naming the state, the message, and, unless the permission is
// granted or the card has no action title, a button that calls `action`.
// Lies on the regular material.
// The parts carry object names for tests: permissionCardSymbol,
// permissionCardTitle, permissionCardPill, permissionCardMessage and
// permissionCardAction.
class PermissionCard : public QWidget {
    Q_OBJECT

public:
    PermissionCard(const QString& title, const QString& message, PermissionCardState state,
                   const QString& actionTitle, std::function<void()> action, QWidget* parent = nullptr);

    PermissionCardState state() const { return state_; }
    void setState(PermissionCardState state);
    void setMessage(const QString& message);
    // An empty title leaves the card without its button.
    void setActionTitle(const QString& title);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showButton();

    PermissionCardState state_;
    DesignLabel* message_;
    platform::SymbolView* symbol_;
    PillLabel* pill_;
    ProminentButton* button_;
};

} // namespace vantrel::design
