// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/Views/PermissionsPanelView.h"

#include "Tervalin/InputSettings/Views/PermissionGuideSheet.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/SessionAccessTexts.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"

#include "Platform/UI/QtText.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/PermissionCard.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tervalin::input_settings {

namespace {

using settings::SessionAccess;
using vantrel::design::PermissionCardState;
using vantrel::permissions::VantrelPermission;

// Builds the two permission cards and keeps them in step with the settings model. The constructor
// creates both cards as not checked, subscribes to agent health and the permission snapshot, and
// then runs refresh() once; later notifications run it again. refresh() works out one
// SessionAccess per permission, and the card's state, message and button title all follow from it.
// The switch here has no default, and what it does not return falls through to needed, so missing
// shows as needed. The cards' buttons lead to openGuide().
PermissionCardState cardState(SessionAccess access)
{
    switch (access) {
    case SessionAccess::available:
        return PermissionCardState::granted;
    case SessionAccess::notChecked:
        return PermissionCardState::unchecked;
    case SessionAccess::missing:
        break;
    }
    return PermissionCardState::needed;
}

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
    // Either button opens the guide: it starts the helpers and checks, and
    // says what to check while the session lacks what they need.
    const auto card = [frame](VantrelPermission permission, std::function<void()> open) {
        // A starting value that makes the texts and the state agree with each other. The refresh()
        // at the end of the constructor replaces it with what the model knows.
        const SessionAccess access = SessionAccess::notChecked;
        return new vantrel::design::PermissionCard(
            platform::toQString(settings::sessionAccessTitle(permission)),
            platform::toQString(settings::sessionAccessMessage(permission, access)), cardState(access),
            platform::toQString(settings::sessionAccessAction(access)), std::move(open), frame);
    };
    accessibility_ = card(VantrelPermission::accessibility,
                          [this] { openGuide(settings::PermissionGuideKind::accessibility); });
    accessibility_->setObjectName(QStringLiteral("accessibilityCard"));
    screenRecording_ = card(VantrelPermission::screenRecording,
                            [this] { openGuide(settings::PermissionGuideKind::screenRecording); });
    screenRecording_->setObjectName(QStringLiteral("screenRecordingCard"));
    column.addWidget(accessibility_);
    column.addWidget(screenRecording_);
    column.addStretch(1);

    // Takes any argument type because the two sources pass different values. The values are
    // ignored, since refresh() reads the model again. Subscribing comes after both cards exist,
    // because refresh() dereferences both pointers.
    const auto changed = [this](const auto&) { refresh(); };
    observers_.push_back(services_.model.agentHealth.subscribe(changed));
    observers_.push_back(services_.model.permissions().observeSnapshot(changed));
    refresh();
}

void PermissionsPanelView::refresh()
{
    const auto accessOf = [this](VantrelPermission permission) {
        // Two sources are combined: the status the model holds and what was reported for the same
        // permission.
        return settings::sessionAccess(services_.model.permissionStatus(permission),
                                       services_.model.reportedPermission(permission));
    };
    const SessionAccess accessibility = accessOf(VantrelPermission::accessibility);
    const SessionAccess screenRecording = accessOf(VantrelPermission::screenRecording);
    // Must be worked out before show() below overwrites the card states, or the comparison would
    // find no difference. The first run counts as a change by itself: if both permissions are
    // still not checked, the cards already match, yet the starting state is logged once.
    const bool changed = !shownOnce_ || cardState(accessibility) != accessibility_->state()
                      || cardState(screenRecording) != screenRecording_->state();
    const auto show = [](vantrel::design::PermissionCard& card, VantrelPermission permission, SessionAccess access) {
        card.setState(cardState(access));
        card.setMessage(platform::toQString(settings::sessionAccessMessage(permission, access)));
        card.setActionTitle(platform::toQString(settings::sessionAccessAction(access)));
    };
    show(*accessibility_, VantrelPermission::accessibility, accessibility);
    show(*screenRecording_, VantrelPermission::screenRecording, screenRecording);
    // Holds back the log line alone. The cards were updated above in either case, so repeated
    // notifications with the same states do not fill the log.
    if (!changed)
        return;
    shownOnce_ = true;
    const auto shown = [&accessOf](VantrelPermission permission) {
        return std::string(settings::sessionAccessTitle(permission)) + " "
             + std::string(settings::sessionAccessLabel(accessOf(permission)));
    };
    vantrel::core::VantrelLogger::app().notice("Permissions panel shows " + shown(VantrelPermission::accessibility)
                                               + ", " + shown(VantrelPermission::screenRecording));
}

void PermissionsPanelView::openGuide(settings::PermissionGuideKind kind)
{
    permissionGuide_.open(*this, kind, services_);
}

} // namespace tervalin::input_settings
