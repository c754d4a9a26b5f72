// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelPermissions/VantrelPermission.h"

#include <optional>
#include <string_view>

namespace tervalin::settings {

// The permissions a guide sheet can be opened for: input and window control
// (Accessibility) and screen capture (Screen Recording). On X11 the keyboard
// watch (Input Monitoring) is the input half of the first and has no guide
// of its own.
enum class PermissionGuideKind { accessibility, screenRecording };

std::string_view rawValue(PermissionGuideKind kind);
// Exactly the two raw values, case-sensitive.
std::optional<PermissionGuideKind> permissionGuideKind(std::string_view raw);
vantrel::permissions::VantrelPermission permission(PermissionGuideKind kind);
// The guide that covers a permission.
PermissionGuideKind guideKind(vantrel::permissions::VantrelPermission permission);

// The guide sheet's own state when it is made; what it shows belongs to the
// permissions panels.
struct PermissionGuideSheetState {
    PermissionGuideKind kind;
    bool didRequest = false;
    bool showManualSteps = false;
    // The sheet looks again at the grant this often while it is shown.
    static constexpr double pollIntervalSeconds = 1.0;

    explicit PermissionGuideSheetState(PermissionGuideKind guideKind) : kind(guideKind) {}
    bool operator==(const PermissionGuideSheetState&) const = default;
};

} // namespace tervalin::settings
