// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/LauncherCatalogue.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Launcher/LauncherServices.h"

#include "Platform/Desktop/ApplicationLookup.h"
#include "Platform/Foundation/Text/CaseFolding.h"

#include <atomic>

namespace tervalin::app {

struct LauncherCatalogue::Refresh {
    std::shared_ptr<platform::Queue> queue;
    // A reading waits on the queue and has not begun: a new request joins
    // it.
    std::atomic<bool> waiting{false};
};

LauncherCatalogue::LauncherCatalogue(VantrelSettingsModel& model, LauncherServices& services)
    : model_(model), services_(services), mainQueue_(services.scheduler.mainQueue()),
      refresh_(std::make_shared<Refresh>())
{
    refresh_->queue = services.scheduler.makeSerialQueue("com.caldremon.tervalin.launcher.catalogue");
    applicationsObserver_ =
        services_.applications.observeChanges(mainQueue_, lifetime_.guard([this] { refreshLauncherApps(); }));
}

LauncherCatalogue::~LauncherCatalogue() = default;

void LauncherCatalogue::refreshLauncherApps()
{
    if (refresh_->waiting.exchange(true))
        return;
    refresh_->queue->async([refresh = std::weak_ptr<Refresh>(refresh_), applications = &services_.applications,
                            trash = services_.trashFolder, main = mainQueue_,
                            publish = lifetime_.guard([this](LauncherCatalogueScan scan) { this->publish(std::move(scan)); })] {
        if (const auto alive = refresh.lock())
            alive->waiting = false;
        // Taken after the flag is down: a change announced from here on
        // brings a reading of its own.
        const auto snapshot = applications->snapshot();
        // Before the first reading there is nothing to tell yet; its end is
        // announced and refreshes then.
        if (!snapshot->read)
            return;
        auto scan = std::make_shared<LauncherCatalogueScan>(LauncherCatalogueScan::read(*snapshot, trash));
        main->async([publish, scan]() mutable { publish(std::move(*scan)); });
    });
}

void LauncherCatalogue::publish(LauncherCatalogueScan scan)
{
    // Thousands of small strings: the old keys are freed on the
    // catalogue's queue rather than while the main queue waits.
    std::swap(keys_, scan.keys);
    refresh_->queue->async([old = std::make_shared<std::vector<LauncherCatalogueScan::Keys>>(std::move(scan.keys))] {});
    if (scan.records != model_.launcherApps.get())
        model_.launcherApps.set(std::move(scan.records));
}

std::vector<LauncherAppRecord> LauncherCatalogue::filteredLauncherApps(std::string_view query) const
{
    const std::vector<LauncherAppRecord>& apps = model_.launcherApps.get();
    const std::string_view trimmed = platform::trimWhiteSpace(query);
    if (trimmed.empty())
        return {apps.begin(), apps.begin() + static_cast<std::ptrdiff_t>(std::min(apps.size(), filterLimit))};
    const std::string folded = platform::foldCase(trimmed);
    std::vector<LauncherAppRecord> matches;
    for (std::size_t index = 0; index < apps.size() && index < keys_.size() && matches.size() < filterLimit;
         ++index) {
        const LauncherCatalogueScan::Keys& keys = keys_[index];
        if (keys.name.find(folded) != std::string::npos || keys.bundleID.find(folded) != std::string::npos)
            matches.push_back(apps[index]);
    }
    return matches;
}

} // namespace tervalin::app
