// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/DesignColor.h"

#include <string_view>

namespace vantrel::design {

enum class PermissionCardState { needed, granted, repair };

// The pill text: "Grant", "On", "Repair".
std::string_view label(PermissionCardState state);
// Success when granted, warning otherwise.
DesignColor tint(PermissionCardState state);

} // namespace vantrel::design
