// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/InputSettings/PermissionGuideController.h"
#include "Tervalin/InputSettings/PointerSelection.h"
#include "Tervalin/InputSettings/ScrollPreview.h"
#include "Tervalin/InputSettings/Views/PermissionGuideSheet.h"

#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/Subscription.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QLabel;

namespace vantrel::design {
class ToggleSwitch;
}

namespace tervalin::input_settings {

class PointerDeviceChooserView;
class PointerSettingsCards;
class ScrollPreviewCard;

// The Pointer section: the takeover switch, the Accessibility warning while
// it is missing, the scroll preview, the device chooser with its caption,
// and the Scroll and Pointer feel cards, which edit the selected device or
// device class. Everything but the takeover switch is dimmed and inert while
// the takeover is off. Keeps no configuration: it shows what the model
// publishes and writes through the model.
class PointerPanelView : public QWidget {
    Q_OBJECT

public:
    explicit PointerPanelView(PermissionGuideServices services, QWidget* parent = nullptr);
    ~PointerPanelView() override;

    const PointerSelection& selection() const { return selection_; }
    void select(const PointerSelection& selection);
    const std::optional<settings::PermissionGuideKind>& permissionGuide() const { return permissionGuide_.kind(); }

    vantrel::design::ToggleSwitch& takeoverSwitch() const { return *takeover_; }
    QWidget& warningCard() const { return *warningCard_; }
    // Children 4 to 9: what the takeover switch dims.
    QWidget& takeoverGroup() const { return *group_; }
    PointerDeviceChooserView& chooser() const { return *chooser_; }
    PointerSettingsCards& cards() const { return *cards_; }
    ScrollPreviewCard& preview() const { return *preview_; }
    QLabel& caption() const { return *caption_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh(const vantrel::core::VantrelConfig& config);
    void refreshWarning();
    ResolvedPointerSelection target() const;
    void openGuide(settings::PermissionGuideKind kind);

    PermissionGuideServices services_;
    PointerSelection selection_ = PointerSelection::defaults(vantrel::core::DeviceClass::mouse);
    PermissionGuideSlot permissionGuide_;
    std::array<PreviewFile, 5> previewFiles_;
    vantrel::design::ToggleSwitch* takeover_ = nullptr;
    QWidget* warningCard_ = nullptr;
    QWidget* group_ = nullptr;
    ScrollPreviewCard* preview_ = nullptr;
    PointerDeviceChooserView* chooser_ = nullptr;
    QLabel* caption_ = nullptr;
    PointerSettingsCards* cards_ = nullptr;
    std::vector<platform::Subscription> observers_;
    app::Lifetime lifetime_;
};

} // namespace tervalin::input_settings
