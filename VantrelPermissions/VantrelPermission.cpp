// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelPermissions/VantrelPermission.h"

namespace vantrel::permissions {

// Converts a permission to its text name and back; the way back compares against rawValue, so the
// spellings live in one place.
std::string_view rawValue(VantrelPermission permission)
{
    switch (permission) {
    case VantrelPermission::accessibility: return "accessibility";
    case VantrelPermission::inputMonitoring: return "inputMonitoring";
    case VantrelPermission::screenRecording: return "screenRecording";
    }
    return {};
}

std::optional<VantrelPermission> permissionNamed(std::string_view text)
{
    // Only permissions listed in allPermissions can be found, so a new one must be added there
    // too.
    for (const auto permission : allPermissions) {
        if (rawValue(permission) == text)
            return permission;
    }
    return std::nullopt;
}

} // namespace vantrel::permissions
