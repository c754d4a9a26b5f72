// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/TaskbarCellAppearance.h"

namespace tervalin::app {

using vantrel::design::DesignColor;
using vantrel::design::SemanticStyle;
using vantrel::design::VantrelDesignToken;

// Picks a cell's colours and indicator from its state, testing active first, then pressed, then
// running. An active cell has the full accent indicator even if isRunning is false, and pressing
// it only strengthens its colours.
TaskbarCellAppearance TaskbarCellAppearance::of(bool isActive, bool isRunning, bool isPressed)
{
    constexpr auto accent = VantrelDesignToken::Color::brandAccent;
    const auto primary = [](double opacity) { return DesignColor::semantic(SemanticStyle::primary, opacity); };
    if (isActive) {
        return {DesignColor::fixedColor(accent, isPressed ? 0.3 : 0.22),
                DesignColor::fixedColor(accent, isPressed ? 0.8 : 0.65),
                Indicator{DesignColor::fixedColor(accent), 1}};
    }
    std::optional<Indicator> indicator;
    if (isRunning)
        indicator = Indicator{DesignColor::semantic(SemanticStyle::secondary, 0.35), 0.55};
    // Tested before the plain running look, so a press shows on running cells too; they keep their
    // indicator, and others have none.
    if (isPressed)
        return {primary(0.1), primary(0.18), indicator};
    if (isRunning)
        return {primary(0.07), primary(0.1), indicator};
    return {DesignColor::fixedColor({0, 0, 0, 0}), DesignColor::fixedColor({0, 0, 0, 0}), std::nullopt};
}

} // namespace tervalin::app
