// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/PermissionGuideKind.h"

#include <array>
#include <utility>

namespace tervalin::settings {

namespace {

using vantrel::permissions::VantrelPermission;

struct GuideEntry {
    PermissionGuideKind kind;
    std::string_view raw;
    VantrelPermission permission;
};

constexpr std::array<GuideEntry, 3> guideTable{{
    {PermissionGuideKind::inputMonitoring, "inputMonitoring", VantrelPermission::inputMonitoring},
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

} // namespace tervalin::settings
