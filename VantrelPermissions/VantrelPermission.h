// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vantrel::permissions {

// The privacy permissions the system depends on. Their raw values are the
// case names and never change meaning.
enum class VantrelPermission { accessibility, inputMonitoring, screenRecording };

inline constexpr std::array<VantrelPermission, 3> allPermissions{
    VantrelPermission::accessibility, VantrelPermission::inputMonitoring, VantrelPermission::screenRecording};

std::string_view rawValue(VantrelPermission permission);
// Exactly the three raw values, case-sensitive.
std::optional<VantrelPermission> permissionNamed(std::string_view rawValue);

} // namespace vantrel::permissions
