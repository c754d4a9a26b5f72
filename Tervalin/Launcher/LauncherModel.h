// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Launcher/LauncherCatalogue.h"
#include "Tervalin/Launcher/LauncherFileSearch.h"
#include "Tervalin/Launcher/LauncherItems.h"
#include "Tervalin/Launcher/LauncherPower.h"
#include "Tervalin/Launcher/LauncherServices.h"

namespace tervalin::app {

class VantrelSettingsModel;

// The settings model's launcher side in one piece: the catalogue of
// applications, the file search, the pinned and recent entries with the
// opening of what the user picks, and the power actions. Its published
// state lives on the settings model (launcherApps, launcherFiles,
// lastError), which the launcher's views observe. Made after the settings
// model and released before it; main queue only.
class LauncherModel {
public:
    LauncherModel(VantrelSettingsModel& model, LauncherServices services);
    LauncherModel(const LauncherModel&) = delete;
    LauncherModel& operator=(const LauncherModel&) = delete;

    LauncherCatalogue& catalogue() { return catalogue_; }
    const LauncherCatalogue& catalogue() const { return catalogue_; }
    LauncherFileSearch& fileSearch() { return fileSearch_; }
    LauncherItems& items() { return items_; }
    const LauncherItems& items() const { return items_; }
    LauncherPower& power() { return power_; }

private:
    LauncherServices services_;
    LauncherCatalogue catalogue_;
    LauncherFileSearch fileSearch_;
    LauncherItems items_;
    LauncherPower power_;
};

} // namespace tervalin::app
