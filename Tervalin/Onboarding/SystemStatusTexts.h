// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DesktopSessionCheck.h"
#include "VantrelDesign/VantrelStatus.h"

#include <string>

namespace tervalin::app {
class VantrelSettingsModel;
}

namespace tervalin::onboarding {

// What a status tile shows: its pill and the detail of its tooltip.
struct StatusTileTexts {
    vantrel::design::VantrelStatus status = vantrel::design::VantrelStatus::off;
    std::string badge;
    std::string detail;

    bool operator==(const StatusTileTexts&) const = default;
};

inline constexpr std::string_view compatibilityTileTitle = "Desktop Compatibility";

// "Supported", or "Unsupported" naming what the session lacks.
StatusTileTexts compatibilityTile(const platform::DesktopSessionFacts& facts);
// "Checking" while the session has not answered yet.
StatusTileTexts checkingCompatibilityTile();

// With an action: "Click to check what the session provides. " and the detail; else the
// detail alone.
std::string statusTileToolTip(const std::string& detail, bool hasAction);
// Title, badge and detail: "Input Agent, Connected. <detail>".
std::string statusTileAccessibleName(const std::string& title, const std::string& badge, const std::string& detail);

// The Refresh button: the approval read again, then the input agent
// probed, then the window agent.
void refreshSystemStatus(app::VantrelSettingsModel& model);

} // namespace tervalin::onboarding
