// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelPermissions/PermissionGrantStatus.h"
#include "VantrelPermissions/VantrelPermission.h"

#include <optional>
#include <string>
#include <string_view>

namespace tervalin::settings {

// Where an X11 session stands on what the permission kinds stand for: there
// is nothing to grant, the session either offers it (XInput 2.2 and XTest
// for input and window control, a display that can be read for screen
// capture) or it does not, and the helpers find out when they start.
enum class SessionAccess {
    available,
    // No helper responsible for it has said yet.
    notChecked,
    // A responsible helper reports that this session does not offer it.
    missing,
};

// `status` as the settings model reads it; `reported`: what the responsible
// helpers' records say together (false as soon as one says false), nothing
// while none has said.
SessionAccess sessionAccess(vantrel::permissions::PermissionGrantStatus status, std::optional<bool> reported);

// "Input and window control" (also for the keyboard watch, its input
// half), "Screen capture".
std::string_view sessionAccessTitle(vantrel::permissions::VantrelPermission permission);
// What it powers and what provides it, one sentence: the wizard's row.
std::string_view sessionAccessPurpose(vantrel::permissions::VantrelPermission permission);
// The Permissions page's card: what it powers, what provides it and where
// this session stands.
std::string sessionAccessMessage(vantrel::permissions::VantrelPermission permission, SessionAccess access);
// The card's pill: "On", "Not checked", "Missing".
std::string_view sessionAccessLabel(SessionAccess access);
// The button where there is something to do: "Check Now" while no helper
// has said, "What to Check" while missing; none while available.
std::string_view sessionAccessAction(SessionAccess access);

} // namespace tervalin::settings
