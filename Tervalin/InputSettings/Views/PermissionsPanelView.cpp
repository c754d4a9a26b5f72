// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/Views/PermissionsPanelView.h"

#include "Tervalin/InputSettings/Views/PermissionGuideSheet.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"

#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/PermissionCard.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tervalin::input_settings {

namespace {

using vantrel::design::PermissionCardState;
using vantrel::permissions::PermissionGrantStatus;
using vantrel::permissions::VantrelPermission;

} // namespace

PermissionsPanelView::PermissionsPanelView(PermissionGuideServices services, QWidget* parent)
    : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("permissionsPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new settings::PanelFrame(28, 760, this);
    outer->addWidget(frame);
    QVBoxLayout& column = frame->column();
    column.addWidget(new vantrel::design::DesignLabel(
        QStringLiteral("Permissions"), vantrel::design::VantrelDesignToken::Font::largeTitle,
        vantrel::design::DesignColor::semantic(vantrel::design::SemanticStyle::primary), frame));
    accessibility_ = new vantrel::design::PermissionCard(
        QStringLiteral("Accessibility"),
        QStringLiteral("Required for Tervalin's hidden Input and Window helpers \u2014 it powers Ctrl shortcuts, "
                       "Alt-Tab and window control. An X11 session grants it to both helpers when the X server offers "
                       "XInput 2.2 and XTest."),
        PermissionCardState::needed, QStringLiteral("Grant"),
        [this] { openGuide(settings::PermissionGuideKind::accessibility); }, frame);
    accessibility_->setObjectName(QStringLiteral("accessibilityCard"));
    screenRecording_ = new vantrel::design::PermissionCard(
        QStringLiteral("Screen Recording"),
        QStringLiteral("Required by the hidden Tervalin Window Helper for Alt-Tab thumbnails and taskbar previews. "
                       "Granted whenever the X display can be captured."),
        PermissionCardState::needed, QStringLiteral("Grant"),
        [this] { openGuide(settings::PermissionGuideKind::screenRecording); }, frame);
    screenRecording_->setObjectName(QStringLiteral("screenRecordingCard"));
    column.addWidget(accessibility_);
    column.addWidget(screenRecording_);
    column.addStretch(1);

    const auto changed = [this](const auto&) { refresh(); };
    observers_.push_back(services_.model.agentHealth.subscribe(changed));
    observers_.push_back(services_.model.permissions().observeSnapshot(changed));
    refresh();
}

void PermissionsPanelView::refresh()
{
    const auto stateOf = [this](VantrelPermission permission) {
        return services_.model.permissionStatus(permission) == PermissionGrantStatus::granted
                 ? PermissionCardState::granted
                 : PermissionCardState::needed;
    };
    const PermissionCardState accessibility = stateOf(VantrelPermission::accessibility);
    const PermissionCardState screenRecording = stateOf(VantrelPermission::screenRecording);
    const bool changed = !shownOnce_ || accessibility != accessibility_->state()
                      || screenRecording != screenRecording_->state();
    accessibility_->setState(accessibility);
    screenRecording_->setState(screenRecording);
    if (!changed)
        return;
    shownOnce_ = true;
    const auto word = [](PermissionCardState state) {
        return state == PermissionCardState::granted ? std::string("granted") : std::string("needed");
    };
    vantrel::core::VantrelLogger::app().notice("Permissions panel shows Accessibility " + word(accessibility)
                                               + ", Screen Recording " + word(screenRecording));
}

void PermissionsPanelView::openGuide(settings::PermissionGuideKind kind)
{
    permissionGuide_.open(*this, kind, services_);
}

} // namespace tervalin::input_settings
