// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Launcher/LauncherRecords.h"

#include "VantrelCore/Config/LauncherConfig.h"

#include <string>
#include <string_view>
#include <vector>

namespace tervalin::settings {

// The launcher's catalogue as the Launcher panel uses it: a search of at
// most 24, pinning, opening and a fresh scan. Main queue only.
class LauncherPanelApps {
public:
    virtual ~LauncherPanelApps() = default;

    virtual std::vector<app::LauncherAppRecord> filteredApps(std::string_view query) const = 0;
    // A new pin goes to the end; an existing one changes nothing.
    virtual void pin(const app::LauncherAppRecord& app) = 0;
    // Opens the application and records it among the recent ones.
    virtual void open(const app::LauncherAppRecord& app) = 0;
    // Scans the desktop's applications again in the background.
    virtual void refresh() = 0;
};

// The catalogue's entries for `ids`, in their order; an id the catalogue
// lacks is left out.
std::vector<app::LauncherAppRecord> catalogueApps(const std::vector<std::string>& ids,
                                                  const std::vector<app::LauncherAppRecord>& catalogue);
bool isPinned(const vantrel::core::LauncherConfig& launcher, const std::string& id);
// Every copy of `id` leaves the pins; the others keep their order.
void unpin(vantrel::core::LauncherConfig& launcher, const std::string& id);

} // namespace tervalin::settings
