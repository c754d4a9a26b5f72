// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/LauncherSettingsApps.h"

#include "Tervalin/Launcher/LauncherModel.h"

namespace tervalin::app {

// Forwards the settings panel's requests to the launcher model: listing and refreshing go to its
// catalogue, pinning and opening to its items, so this class holds no list of its own.
std::vector<LauncherAppRecord> LauncherSettingsApps::filteredApps(std::string_view query) const
{
    return launcher_.catalogue().filteredLauncherApps(query);
}

void LauncherSettingsApps::pin(const LauncherAppRecord& app) { launcher_.items().pinLauncherApp(app); }

void LauncherSettingsApps::open(const LauncherAppRecord& app) { launcher_.items().openLauncherApp(app); }

void LauncherSettingsApps::refresh() { launcher_.catalogue().refreshLauncherApps(); }

} // namespace tervalin::app
