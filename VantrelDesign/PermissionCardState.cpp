// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/PermissionCardState.h"

namespace vantrel::design {

// Gives each permission state its pill text and its tint. The tint is coarser than the text:
// needed and repair share the warning colour, so only the word separates them.
std::string_view label(PermissionCardState state)
{
    // The views point at string literals and stay valid for the whole run of the program.
    switch (state) {
    case PermissionCardState::needed: return "Missing";
    case PermissionCardState::granted: return "On";
    case PermissionCardState::repair: return "Repair";
    case PermissionCardState::unchecked: return "Not checked";
    }
    // Reached only by a value outside the enumerators, which gets an empty text.
    return {};
}

DesignColor tint(PermissionCardState state)
{
    switch (state) {
    case PermissionCardState::granted: return DesignColor::fixedColor(VantrelDesignToken::Color::success);
    case PermissionCardState::unchecked: return DesignColor::semantic(SemanticStyle::secondary);
    case PermissionCardState::needed:
    case PermissionCardState::repair: break;
    }
    return DesignColor::fixedColor(VantrelDesignToken::Color::warning);
}

} // namespace vantrel::design
