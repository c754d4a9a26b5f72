// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/LauncherPowerAction.h"

#include <string>

namespace tervalin::app {

// Names power actions for the user and builds failure texts from those names: restart with status
// 5 gives "Restart failed with status 5.", and no action with status 1 gives "Command failed with
// status 1."
std::string_view launcherPowerLabel(std::optional<LauncherPowerAction> action)
{
    if (!action)
        return "Command";
    switch (*action) {
    case LauncherPowerAction::sleep:
        return "Sleep";
    case LauncherPowerAction::restart:
        return "Restart";
    case LauncherPowerAction::shutDown:
        return "Shut Down";
    case LauncherPowerAction::lock:
        return "Lock";
    case LauncherPowerAction::signOut:
        return "Sign Out";
    }
    return "Command";
}

// The text is built from the parameters, since the base is initialised before action_ and status_.
LauncherPowerError::LauncherPowerError(std::optional<LauncherPowerAction> action, std::int32_t status)
    : std::runtime_error(std::string(launcherPowerLabel(action)) + " failed with status " + std::to_string(status)
                         + "."),
      action_(action), status_(status)
{
}

} // namespace tervalin::app
