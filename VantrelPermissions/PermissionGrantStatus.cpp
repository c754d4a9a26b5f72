// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelPermissions/PermissionGrantStatus.h"

namespace vantrel::permissions {

// Converts a grant status to its stored text and back; both directions spell the words out, so a
// new status needs a line in each.
std::string_view rawValue(PermissionGrantStatus status)
{
    switch (status) {
    case PermissionGrantStatus::granted: return "granted";
    case PermissionGrantStatus::missing: return "missing";
    }
    return {};
}

std::optional<PermissionGrantStatus> grantStatusNamed(std::string_view text)
{
    if (text == "granted")
        return PermissionGrantStatus::granted;
    if (text == "missing")
        return PermissionGrantStatus::missing;
    // The match is exact, so "Granted" or an empty text gives no value.
    return std::nullopt;
}

} // namespace vantrel::permissions
