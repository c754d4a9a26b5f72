// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/PermissionGuideController.h"

#include "Tervalin/InputSettings/PermissionGuideTexts.h"

#include "Tervalin/App/AgentTable.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

namespace tervalin::input_settings {

using vantrel::permissions::PermissionGrantStatus;

// Runs one presentation of the guide. appear() subscribes to the model and starts polling;
// refresh() asks the model for news, and its notifications come back through evaluate(), which
// schedules the closing and calls onChange_. Phase, button and status text are worked out from the
// model and state_ on each call, so nothing shown is cached. disappear() undoes appear(), and the
// two may be called repeatedly because shown_ guards both.
PermissionGuideController::PermissionGuideController(settings::PermissionGuideKind kind,
                                                     PermissionGuideServices services, std::function<void()> dismiss)
    : state_(kind), services_(services), dismiss_(std::move(dismiss))
{
}

// Needed even if the sheet never called disappear(): the observers hold a bare this, and shown_
// makes a second call do nothing.
PermissionGuideController::~PermissionGuideController() { disappear(); }

bool PermissionGuideController::isGranted() const
{
    return services_.model.permissionStatus(settings::permission(state_.kind)) == PermissionGrantStatus::granted;
}

PermissionGuidePhase PermissionGuideController::phase() const
{
    const vantrel::permissions::VantrelPermission permission = settings::permission(state_.kind);
    // The facts are filled by position and are all bool, so two swapped arguments would still
    // compile. Keep the order of PermissionGuideFacts.
    return permissionGuidePhase({isGranted(), services_.model.launchAgentApprovalRequired.get(), state_.didRequest,
                                 services_.model.agentReportsPermission(permission),
                                 services_.model.reportedPermission(permission) == false});
}

GuidePrimaryButton PermissionGuideController::primaryButton() const
{
    // The qualifier picks the free function; the bare name would find this member, which takes no
    // arguments.
    return input_settings::primaryButton(phase(), state_.didRequest);
}

std::string PermissionGuideController::statusText() const { return input_settings::statusText(state_.kind, phase()); }

void PermissionGuideController::appear()
{
    if (shown_)
        return;
    shown_ = true;
    // Taken before the observers are attached, so a permission that is already granted on opening
    // does not count as a change and the sheet stays open.
    wasGranted_ = isGranted();
    app::VantrelSettingsModel& model = services_.model;
    const auto changed = [this](const auto&) { evaluate(); };
    observers_.push_back(model.agentHealth.subscribe(changed));
    observers_.push_back(model.launchAgentApprovalRequired.subscribe(changed));
    observers_.push_back(model.permissions().observeSnapshot(changed));

    model.registerAgents();
    model.refreshLaunchAgentApproval();
    model.probeAgentHealth(app::inputAgentEntry.key);
    model.probeAgentHealth(app::windowAgentEntry.key);
    refresh();
    pollTimer_ = services_.scheduler.scheduleRepeating(services_.scheduler.mainQueue(), pollInterval,
                                                       lifetime_.guard([this] { refresh(); }));
}

void PermissionGuideController::disappear()
{
    if (!shown_)
        return;
    shown_ = false;
    pollTimer_.cancel();
    pendingDismissal_.cancel();
    observers_.clear();
    services_.model.stopScreenRecordingGrantWatch();
}

void PermissionGuideController::refresh()
{
    app::VantrelSettingsModel& model = services_.model;
    model.permissions().refresh();
    model.refreshLaunchAgentApproval();
    model.probeAgentHealth(app::inputAgentEntry.key);
    model.probeAgentHealth(app::windowAgentEntry.key);
}

void PermissionGuideController::evaluate()
{
    const bool granted = isGranted();
    // Only the step from not granted to granted starts the delay: for the readings false, true,
    // true it is scheduled once, at the second. A new grant cancels the earlier item, so the 1.4 s
    // count from the latest one.
    if (granted && !wasGranted_ && shown_) {
        pendingDismissal_.cancel();
        pendingDismissal_ = services_.scheduler.mainQueue()->asyncAfter(dismissDelay, lifetime_.guard([this] {
            // Asked again when the delay is over, since the sheet may have gone away in the
            // meantime.
            if (shown_ && dismiss_)
                dismiss_();
        }));
    }
    // Also stored when the permission is lost, so that a later grant counts as a new change.
    wasGranted_ = granted;
    changed();
}

void PermissionGuideController::changed()
{
    if (onChange_)
        onChange_();
}

void PermissionGuideController::pressPrimary()
{
    // The action follows the phase at the moment of the press, which may be newer than the one
    // last drawn.
    switch (primaryButton().action) {
    case GuidePrimaryAction::dismiss:
        if (dismiss_)
            dismiss_();
        return;
    case GuidePrimaryAction::openLoginItems:
        // The desktop starts the helpers without asking the user, so there
        // is no list of login items to open here.
        vantrel::core::VantrelLogger::app().notice("The desktop starts the helpers without approval; nothing to open");
        return;
    case GuidePrimaryAction::request:
        // Set before the request, so that an evaluation during the call already sees it. No
        // observer watches state_, hence the explicit changed() afterwards.
        state_.didRequest = true;
        services_.model.requestPermissionAndGuide(settings::permission(state_.kind));
        changed();
        return;
    }
}

void PermissionGuideController::setShowManualSteps(bool shown)
{
    state_.showManualSteps = shown;
    changed();
}

} // namespace tervalin::input_settings
