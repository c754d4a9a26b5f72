// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/PermissionCardState.h"

namespace vantrel::design {

std::string_view label(PermissionCardState state)
{
    switch (state) {
    case PermissionCardState::needed: return "Grant";
    case PermissionCardState::granted: return "On";
    case PermissionCardState::repair: return "Repair";
    }
    return {};
}

DesignColor tint(PermissionCardState state)
{
    return DesignColor::fixedColor(state == PermissionCardState::granted ? VantrelDesignToken::Color::success
                                                                          : VantrelDesignToken::Color::warning);
}

} // namespace vantrel::design
