// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Onboarding/SystemStatusTexts.h"

#include "Tervalin/App/AgentTable.h"
#include "Tervalin/App/VantrelSettingsModel.h"

namespace tervalin::onboarding {

namespace {

// Words the system status tiles and runs their refresh. The compatibility tile takes the missing
// pieces from the platform check, treats an empty list as supported and otherwise joins the names
// into one sentence. The tooltip and accessible name are put together from strings that the caller
// passes in, while the refresh holds no result itself and only issues calls on the settings model.
std::string listed(const std::vector<std::string>& pieces)
{
    std::string text;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        // The separator goes in front of a piece, so one piece stands alone, two read "A and B"
        // and three read "A, B and C".
        if (index > 0)
            text += index + 1 == pieces.size() ? " and " : ", ";
        text += pieces[index];
    }
    return text;
}

} // namespace

StatusTileTexts compatibilityTile(const platform::DesktopSessionFacts& facts)
{
    const std::vector<std::string> missing = platform::missingDesktopPieces(facts);
    if (missing.empty())
        return {vantrel::design::VantrelStatus::active, "Supported",
                "This X11 session offers XInput 2.2, XTest, an EWMH window manager and Composite."};
    return {vantrel::design::VantrelStatus::needsAttention, "Unsupported", "Missing: " + listed(missing) + "."};
}

StatusTileTexts checkingCompatibilityTile()
{
    return {vantrel::design::VantrelStatus::off, "Checking", "Asking the desktop session what it offers."};
}

std::string statusTileToolTip(const std::string& detail, bool hasAction)
{
    return hasAction ? "Click to check what the session provides. " + detail : detail;
}

std::string statusTileAccessibleName(const std::string& title, const std::string& badge, const std::string& detail)
{
    return title + ", " + badge + ". " + detail;
}

void refreshSystemStatus(app::VantrelSettingsModel& model)
{
    model.refreshLaunchAgentApproval();
    model.probeAgentHealth(app::inputAgentEntry.key);
    model.probeAgentHealth(app::windowAgentEntry.key);
}

} // namespace tervalin::onboarding
