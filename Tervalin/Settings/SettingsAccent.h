// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/AppearanceConfig.h"

namespace tervalin::settings {

// The colour the settings window is tinted with for each accent choice: one
// of the design's tokens, or the system's gray.
enum class AccentTint { brandAccent, systemGray, success, warning };

constexpr AccentTint accentTint(vantrel::core::VantrelAccent accent)
{
    switch (accent) {
    case vantrel::core::VantrelAccent::graphite:
        return AccentTint::systemGray;
    case vantrel::core::VantrelAccent::green:
        return AccentTint::success;
    case vantrel::core::VantrelAccent::amber:
        return AccentTint::warning;
    case vantrel::core::VantrelAccent::vantrelBlue:
        break;
    }
    return AccentTint::brandAccent;
}

} // namespace tervalin::settings
