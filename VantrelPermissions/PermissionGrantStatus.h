// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace vantrel::permissions {

// Stored and sent as its raw value, a single JSON string.
enum class PermissionGrantStatus { granted, missing };

std::string_view rawValue(PermissionGrantStatus status);
// Exactly "granted" or "missing".
std::optional<PermissionGrantStatus> grantStatusNamed(std::string_view rawValue);

} // namespace vantrel::permissions
