// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Launcher/LauncherPowerAction.h"

#include <array>
#include <string_view>

namespace tervalin::app {

// How the footer shows a power action: its title (caption, tooltip and
// accessible name), its symbol, and whether the symbol is drawn in the
// danger colour rather than white.
struct LauncherPowerButtonLook {
    LauncherPowerAction action;
    std::string_view title;
    std::string_view symbolName;
    bool danger;
};

// The footer's buttons, in their order.
inline constexpr std::array<LauncherPowerButtonLook, 5> launcherPowerButtons{{
    {LauncherPowerAction::sleep, "Sleep Computer", "moon.fill", false},
    {LauncherPowerAction::restart, "Restart Computer", "arrow.clockwise", false},
    {LauncherPowerAction::shutDown, "Shut Down Computer", "power", true},
    {LauncherPowerAction::lock, "Lock Screen", "lock.fill", false},
    {LauncherPowerAction::signOut, "Sign Out", "person.crop.circle.badge.xmark", false},
}};

} // namespace tervalin::app
