// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Launcher/LauncherRecords.h"
#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervalin::app {

class VantrelSettingsModel;
struct LauncherServices;

// The launcher's pinned and recent entries, kept in the configuration as
// catalogue ids (launcher.pinned in the user's order, launcher.recent most
// recent first, at most 10), and the opening of what the user picks: an
// application is started, or brought forward when it runs; the Trash and
// files open with the desktop's default applications. Every opening runs
// off the main queue; a catalogue entry that opened is recorded as recent,
// and a failure lands in the model's lastError. Identifiers that the
// catalogue does not hold stay in the configuration and are not shown.
// Main queue only.
class LauncherItems {
public:
    static constexpr std::size_t recentLimit = 10;

    LauncherItems(VantrelSettingsModel& model, LauncherServices& services);
    ~LauncherItems();
    LauncherItems(const LauncherItems&) = delete;
    LauncherItems& operator=(const LauncherItems&) = delete;

    // Resolved afresh from the catalogue and the configuration at each call.
    std::optional<LauncherAppRecord> launcherApp(std::string_view id) const;
    std::vector<LauncherAppRecord> pinnedLauncherApps() const;
    std::vector<LauncherAppRecord> recentLauncherApps() const;

    // A new pin goes to the end; an existing one changes nothing.
    void pinLauncherApp(const LauncherAppRecord& app);
    // The dragged pin takes the target's place, before it.
    void movePinnedLauncherApp(const std::string& dragged, const std::string& target);
    void openLauncherApp(const LauncherAppRecord& app);
    void noteRecentLauncherApp(const std::string& id);
    // Files are not recorded as recent.
    void openLauncherFile(const LauncherFileRecord& file);

private:
    std::vector<LauncherAppRecord> resolve(const std::vector<std::string>& ids) const;
    // The id the desktop starts the entry's application by: the
    // application that stands behind an identifier such as the file
    // manager's.
    std::string launchIdentifier(const std::string& bundleID) const;

    VantrelSettingsModel& model_;
    LauncherServices& services_;
    std::shared_ptr<platform::Queue> mainQueue_;
    // Openings, one at a time, off the main queue.
    std::shared_ptr<platform::Queue> openQueue_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
