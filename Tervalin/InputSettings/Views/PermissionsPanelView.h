// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/InputSettings/PermissionGuideController.h"
#include "Tervalin/InputSettings/Views/PermissionGuideSheet.h"

#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace vantrel::design {
class PermissionCard;
}

namespace tervalin::input_settings {

// The Permissions section: what the X11 session gives Tervalin's helpers,
// one card for input and window control (XInput 2.2 and XTest) and one for
// screen capture, each on, not checked yet or missing as the helpers report
// it, with a button that opens the guide while there is something to do.
// The keyboard watch has no card of its own: it is the input half of the
// first.
class PermissionsPanelView : public QWidget {
    Q_OBJECT

public:
    explicit PermissionsPanelView(PermissionGuideServices services, QWidget* parent = nullptr);

    vantrel::design::PermissionCard& accessibilityCard() const { return *accessibility_; }
    vantrel::design::PermissionCard& screenRecordingCard() const { return *screenRecording_; }
    const std::optional<settings::PermissionGuideKind>& permissionGuide() const { return permissionGuide_.kind(); }

private:
    void refresh();
    void openGuide(settings::PermissionGuideKind kind);

    PermissionGuideServices services_;
    PermissionGuideSlot permissionGuide_;
    // The cards' states go to the log when they change.
    bool shownOnce_ = false;
    vantrel::design::PermissionCard* accessibility_ = nullptr;
    vantrel::design::PermissionCard* screenRecording_ = nullptr;
    std::vector<platform::Subscription> observers_;
    app::Lifetime lifetime_;
};

} // namespace tervalin::input_settings
