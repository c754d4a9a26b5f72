// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/PermissionGuideKind.h"

#include <array>
#include <utility>

namespace tervalin::settings {

namespace {

using vantrel::permissions::VantrelPermission;

// Translates guide kinds to raw strings and permissions through one table, and back again.
// rawValue() and permission() use the kind as an index, permissionGuideKind() searches the raw
// strings, and guideKind() decides without the table.
struct GuideEntry {
    PermissionGuideKind kind;
    std::string_view raw;
    VantrelPermission permission;
};

// Rows must stand in the enum's declaration order, since the kind's number picks the row. A new
// kind needs its row at the same position.
constexpr std::array<GuideEntry, 2> guideTable{{
    {PermissionGuideKind::accessibility, "accessibility", VantrelPermission::accessibility},
    {PermissionGuideKind::screenRecording, "screenRecording", VantrelPermission::screenRecording},
}};

} // namespace

std::string_view rawValue(PermissionGuideKind kind) { return guideTable[static_cast<std::size_t>(kind)].raw; }

std::optional<PermissionGuideKind> permissionGuideKind(std::string_view raw)
{
    for (const GuideEntry& entry : guideTable) {
        if (entry.raw == raw)
            return entry.kind;
    }
    return std::nullopt;
}

VantrelPermission permission(PermissionGuideKind kind) { return guideTable[static_cast<std::size_t>(kind)].permission; }

PermissionGuideKind guideKind(VantrelPermission permission)
{
    // Any permission other than screenRecording gets the accessibility guide, so there is always
    // an answer, and permission() need not lead back to the value passed in.
    return permission == VantrelPermission::screenRecording ? PermissionGuideKind::screenRecording
                                                            : PermissionGuideKind::accessibility;
}

} // namespace tervalin::settings
