// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/VantrelStatus.h"

namespace vantrel::design {

// Maps a status to its colour and its spoken text with one switch each. Neither has a default, so
// a compiler that checks enum switches can report a new status left out.
DesignColor tint(VantrelStatus status)
{
    switch (status) {
    case VantrelStatus::active: return DesignColor::fixedColor(VantrelDesignToken::Color::success);
    case VantrelStatus::needsAttention: return DesignColor::fixedColor(VantrelDesignToken::Color::warning);
    case VantrelStatus::off: return DesignColor::semantic(SemanticStyle::systemSecondary, 0.55);
    }
    return {};
}

std::string_view accessibilityLabel(VantrelStatus status)
{
    switch (status) {
    case VantrelStatus::active: return "Status: active";
    case VantrelStatus::needsAttention: return "Status: needs attention";
    case VantrelStatus::off: return "Status: off";
    }
    // The views above point at string literals, so callers may keep them.
    return {};
}

} // namespace vantrel::design
