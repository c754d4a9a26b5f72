// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/DesignColor.h"

#include <string_view>

namespace vantrel::design {

// `unchecked`: nobody has said yet whether it is there.
enum class PermissionCardState { needed, granted, repair, unchecked };

// The pill text: "Missing", "On", "Repair", "Not checked".
std::string_view label(PermissionCardState state);
// Success when granted, the secondary colour while unchecked, warning
// otherwise.
DesignColor tint(PermissionCardState state);

} // namespace vantrel::design
