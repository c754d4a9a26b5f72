// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/InputSettings/PermissionGuideController.h"

#include <QDialog>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QPushButton;
class QWidget;

namespace platform {
class SymbolView;
}
namespace vantrel::design {
class ProminentButton;
}

namespace tervalin::input_settings {

// The guide through what the session offers for one permission, 560 wide:
// what it is for and what provides it, a live status row, the primary
// button (Return) that starts the helpers and checks again, the steps to
// check the session while it is not there (opened by themselves once a
// helper reports it missing), and "Not now" or "Close" (Escape). While shown
// it polls once a second and closes itself 1.4 s after the permission turns
// granted.
class PermissionGuideSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 560;

    PermissionGuideSheet(settings::PermissionGuideKind kind, PermissionGuideServices services,
                         QWidget* parent = nullptr);
    ~PermissionGuideSheet() override;

    PermissionGuideController& controller() { return controller_; }
    QPushButton& primaryButton() const;
    QPushButton& closeButton() const { return *closeButton_; }
    QLabel& statusLabel() const { return *status_; }
    // The disclosure of the manual steps, and what it shows.
    QAbstractButton& manualStepsToggle() const { return *manualToggle_; }
    QWidget& manualSteps() const { return *manualBox_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    PermissionGuideController controller_;
    platform::SymbolView* statusIcon_ = nullptr;
    QWidget* spinner_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* statusRow_ = nullptr;
    vantrel::design::ProminentButton* primary_ = nullptr;
    QWidget* primaryHolder_ = nullptr;
    QWidget* manualSection_ = nullptr;
    QAbstractButton* manualToggle_ = nullptr;
    QWidget* manualBox_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    // The steps open by themselves once, when a helper reports it missing.
    bool openedStepsForMissing_ = false;
};

// Presents the guide as a window-modal sheet on `presenter`'s window; the
// sheet deletes itself once closed, after calling `onClosed`. Every view
// that offers the guide presents it through here.
PermissionGuideSheet* presentPermissionGuide(QWidget& presenter, settings::PermissionGuideKind kind,
                                             PermissionGuideServices services, std::function<void()> onClosed);

// The guide a view offers, one at a time: asking again while a guide is
// open does nothing, and the view may go before the sheet closes.
class PermissionGuideSlot {
public:
    // Presents the guide for `kind` on `presenter` unless one is open.
    void open(QWidget& presenter, settings::PermissionGuideKind kind, PermissionGuideServices services);
    // The kind of the guide open now, if any.
    const std::optional<settings::PermissionGuideKind>& kind() const { return kind_; }

private:
    std::optional<settings::PermissionGuideKind> kind_;
    app::Lifetime lifetime_;
};

} // namespace tervalin::input_settings
