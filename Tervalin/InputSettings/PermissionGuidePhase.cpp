// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/PermissionGuidePhase.h"

namespace tervalin::input_settings {

// Decides where the guide stands and how that looks. permissionGuidePhase() reduces the facts to
// one phase, and the other functions map that phase to a tint, a button and a symbol; none of them
// keeps state. The first matching test wins, so their order is part of the result: a missing
// report together with a request gives missingFromSession, not startingHelper or
// waitingForApproval.
PermissionGuidePhase permissionGuidePhase(const PermissionGuideFacts& facts)
{
    if (facts.isGranted)
        return PermissionGuidePhase::permissionGranted;
    if (facts.launchAgentApprovalRequired)
        return PermissionGuidePhase::needsLoginItemsApproval;
    if (facts.reportedMissing)
        return PermissionGuidePhase::missingFromSession;
    // After a request the helper's record makes the difference: without one the phase is
    // startingHelper, with one it falls through to waitingForApproval.
    if (facts.didRequest && !facts.agentReportsPermission)
        return PermissionGuidePhase::startingHelper;
    if (facts.didRequest)
        return PermissionGuidePhase::waitingForApproval;
    return PermissionGuidePhase::notRequested;
}

GuideTint statusTint(PermissionGuidePhase phase)
{
    switch (phase) {
    case PermissionGuidePhase::permissionGranted:
        return GuideTint::success;
    case PermissionGuidePhase::needsLoginItemsApproval:
    case PermissionGuidePhase::startingHelper:
    case PermissionGuidePhase::waitingForApproval:
    case PermissionGuidePhase::missingFromSession:
        return GuideTint::warning;
    case PermissionGuidePhase::notRequested:
        break;
    }
    return GuideTint::accent;
}

GuidePrimaryButton primaryButton(PermissionGuidePhase phase, bool didRequest)
{
    switch (phase) {
    case PermissionGuidePhase::permissionGranted:
        return {"Done", "checkmark", GuideTint::success, GuidePrimaryAction::dismiss};
    case PermissionGuidePhase::needsLoginItemsApproval:
        return {"Open Startup Applications", "person.crop.circle.badge.checkmark", GuideTint::warning,
                GuidePrimaryAction::openLoginItems};
    // These phases are listed instead of left to a default, so a compiler that checks switches can
    // point out a phase added later.
    case PermissionGuidePhase::startingHelper:
    case PermissionGuidePhase::waitingForApproval:
    case PermissionGuidePhase::notRequested:
    case PermissionGuidePhase::missingFromSession:
        break;
    }
    // A helper that says the session lacks it has checked already.
    const bool checked = didRequest || phase == PermissionGuidePhase::missingFromSession;
    // notRequested with didRequest false reads "Check Now"; missingFromSession reads "Check Again"
    // even with didRequest false. The action is the same in both cases, so only the title tells
    // them apart.
    return {checked ? "Check Again" : "Check Now", "arrow.clockwise", GuideTint::accent, GuidePrimaryAction::request};
}

std::string statusSymbol(PermissionGuidePhase phase)
{
    switch (phase) {
    case PermissionGuidePhase::permissionGranted:
        return "checkmark.circle.fill";
    case PermissionGuidePhase::needsLoginItemsApproval:
    case PermissionGuidePhase::missingFromSession:
        return "exclamationmark.triangle.fill";
    case PermissionGuidePhase::notRequested:
        return "info.circle";
    case PermissionGuidePhase::startingHelper:
    case PermissionGuidePhase::waitingForApproval:
        break;
    }
    // The empty string means no symbol, so whoever draws the row has to test for it before looking
    // up an image.
    return {};
}

} // namespace tervalin::input_settings
