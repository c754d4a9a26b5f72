// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/LauncherPanelApps.h"

#include <string>
#include <string_view>
#include <vector>

namespace tervalin::settings::testing {

// The launcher's catalogue in memory: the search takes names containing
// the text, 24 at most, and every opening and scan is recorded.
class MemoryLauncherApps final : public LauncherPanelApps {
public:
    explicit MemoryLauncherApps(app::VantrelSettingsModel& model) : model_(model) {}

    // Keeps the catalogue's order and matches case exactly. An empty query is contained in every
    // name, so it gives the first 24 records.
    std::vector<app::LauncherAppRecord> filteredApps(std::string_view query) const override
    {
        std::vector<app::LauncherAppRecord> found;
        for (const app::LauncherAppRecord& app : model_.launcherApps.get())
            if (found.size() < 24 && app.name.find(query) != std::string::npos)
                found.push_back(app);
        return found;
    }
    // Edits a copy of the config and hands it back whole, so the pin goes through the model's own
    // update. An id that is already pinned leaves the list as it was, but updateConfig is still
    // called.
    void pin(const app::LauncherAppRecord& app) override
    {
        vantrel::core::VantrelConfig changed = model_.config.get();
        if (!isPinned(changed.launcher, app.id))
            changed.launcher.pinned.push_back(app.id);
        model_.updateConfig(std::move(changed));
    }
    void open(const app::LauncherAppRecord& app) override { opened.push_back(app.id); }
    void refresh() override { ++refreshes; }

    // Ids in the order they were opened, repeats included.
    std::vector<std::string> opened;
    int refreshes = 0;

private:
    // A reference, so the model must outlive this object.
    app::VantrelSettingsModel& model_;
};

} // namespace tervalin::settings::testing
