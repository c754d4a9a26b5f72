// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/LauncherPanelApps.h"

#include <algorithm>

namespace tervalin::settings {

// Resolves launcher ids to catalogue records and tests or removes pins, matching ids by exact
// string comparison.
std::vector<app::LauncherAppRecord> catalogueApps(const std::vector<std::string>& ids,
                                                  const std::vector<app::LauncherAppRecord>& catalogue)
{
    std::vector<app::LauncherAppRecord> found;
    for (const std::string& id : ids) {
        // The first record with the id wins. An id listed twice in `ids` gives two records, and
        // each lookup scans the catalogue from its start.
        const auto entry = std::find_if(catalogue.begin(), catalogue.end(),
                                        [&id](const app::LauncherAppRecord& record) { return record.id == id; });
        if (entry != catalogue.end())
            found.push_back(*entry);
    }
    return found;
}

bool isPinned(const vantrel::core::LauncherConfig& launcher, const std::string& id)
{
    return std::find(launcher.pinned.begin(), launcher.pinned.end(), id) != launcher.pinned.end();
}

// Pins a, b, a become b when a is removed; an id that is not pinned changes nothing.
void unpin(vantrel::core::LauncherConfig& launcher, const std::string& id) { std::erase(launcher.pinned, id); }

} // namespace tervalin::settings
