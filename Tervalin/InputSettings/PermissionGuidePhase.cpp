// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/PermissionGuidePhase.h"

#include "Tervalin/InputSettings/PermissionGuideTexts.h"

namespace tervalin::input_settings {

PermissionGuidePhase permissionGuidePhase(const PermissionGuideFacts& facts)
{
    if (facts.isGranted)
        return PermissionGuidePhase::permissionGranted;
    if (facts.launchAgentApprovalRequired)
        return PermissionGuidePhase::needsLoginItemsApproval;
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
        return GuideTint::warning;
    case PermissionGuidePhase::notRequested:
        break;
    }
    return GuideTint::accent;
}

GuidePrimaryButton primaryButton(settings::PermissionGuideKind kind, PermissionGuidePhase phase, bool didRequest)
{
    switch (phase) {
    case PermissionGuidePhase::permissionGranted:
        return {"Done", "checkmark", GuideTint::success, GuidePrimaryAction::dismiss};
    case PermissionGuidePhase::needsLoginItemsApproval:
        return {"Open Startup Applications", "person.crop.circle.badge.checkmark", GuideTint::warning,
                GuidePrimaryAction::openLoginItems};
    case PermissionGuidePhase::startingHelper:
    case PermissionGuidePhase::waitingForApproval:
    case PermissionGuidePhase::notRequested:
        break;
    }
    if (didRequest)
        return {"Open Settings Again", "arrow.up.forward.app", GuideTint::accent, GuidePrimaryAction::request};
    return {std::string(enableTitle(kind)), "lock.open", GuideTint::accent, GuidePrimaryAction::request};
}

std::string statusSymbol(PermissionGuidePhase phase)
{
    switch (phase) {
    case PermissionGuidePhase::permissionGranted:
        return "checkmark.circle.fill";
    case PermissionGuidePhase::needsLoginItemsApproval:
        return "exclamationmark.triangle.fill";
    case PermissionGuidePhase::notRequested:
        return "wand.and.stars";
    case PermissionGuidePhase::startingHelper:
    case PermissionGuidePhase::waitingForApproval:
        break;
    }
    return {};
}

} // namespace tervalin::input_settings
