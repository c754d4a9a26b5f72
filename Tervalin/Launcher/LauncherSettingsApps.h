// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/LauncherPanelApps.h"

namespace tervalin::app {

class LauncherModel;

// The Launcher settings panel's view of the launcher's own catalogue and
// pins.
class LauncherSettingsApps final : public settings::LauncherPanelApps {
public:
    explicit LauncherSettingsApps(LauncherModel& launcher) : launcher_(launcher) {}

    std::vector<LauncherAppRecord> filteredApps(std::string_view query) const override;
    void pin(const LauncherAppRecord& app) override;
    void open(const LauncherAppRecord& app) override;
    void refresh() override;

private:
    LauncherModel& launcher_;
};

} // namespace tervalin::app
