// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/DesignColor.h"

#include <string_view>

namespace vantrel::design {

enum class VantrelStatus { active, needsAttention, off };

// Success, warning, or the system's secondary colour at opacity 0.55.
DesignColor tint(VantrelStatus status);
// "Status: active", "Status: needs attention", "Status: off".
std::string_view accessibilityLabel(VantrelStatus status);

} // namespace vantrel::design
