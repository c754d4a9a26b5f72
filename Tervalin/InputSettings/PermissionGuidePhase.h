// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/PermissionGuideKind.h"

#include <string>

namespace tervalin::input_settings {

// Where the guide stands, in the order it is decided: granted, helpers
// waiting for the user's approval to start, a responsible helper reporting
// that the session does not offer it, a check asked for but no word from
// the responsible helper yet, a check asked for and not every helper heard
// from, nothing asked yet.
enum class PermissionGuidePhase {
    permissionGranted,
    needsLoginItemsApproval,
    startingHelper,
    waitingForApproval,
    notRequested,
    missingFromSession,
};

// What the guide knows when it decides.
struct PermissionGuideFacts {
    bool isGranted = false;
    bool launchAgentApprovalRequired = false;
    bool didRequest = false;
    // The model holds an accepted health record of the responsible helper.
    bool agentReportsPermission = false;
    // A responsible helper's record says the session does not offer it.
    bool reportedMissing = false;
};

PermissionGuidePhase permissionGuidePhase(const PermissionGuideFacts& facts);

// The tint of the status row and the primary button.
enum class GuideTint { success, warning, accent };
GuideTint statusTint(PermissionGuidePhase phase);

// What the primary button does.
enum class GuidePrimaryAction { dismiss, openLoginItems, request };

// The primary button (Return) of a phase: its title, symbol, tint and
// action. The request button, which starts the helpers and asks them
// again, reads "Check Now", then "Check Again" once it was used or a helper
// has said the session lacks it.
struct GuidePrimaryButton {
    std::string title;
    std::string symbolName;
    GuideTint tint;
    GuidePrimaryAction action;

    bool operator==(const GuidePrimaryButton&) const = default;
};
GuidePrimaryButton primaryButton(PermissionGuidePhase phase, bool didRequest);

// The status row's symbol; none while a spinner shows (starting, waiting).
std::string statusSymbol(PermissionGuidePhase phase);

} // namespace tervalin::input_settings
