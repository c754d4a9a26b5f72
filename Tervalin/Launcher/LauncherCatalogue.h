// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Launcher/LauncherCatalogueScan.h"
#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"

#include <memory>
#include <string_view>
#include <vector>

namespace tervalin::app {

class VantrelSettingsModel;
struct LauncherServices;

// The launcher's catalogue of applications, published as the settings
// model's launcherApps. A refresh reads the desktop's applications as last
// read into memory (no file) on a queue of the catalogue's own, so it never
// waits behind the model's utility work, and publishes the result on the
// main queue; a refresh asked for while another still waits to start joins
// it, and the last reading to finish is the one that stays. The catalogue
// also refreshes whenever the desktop announces that its applications
// changed. Main queue only.
class LauncherCatalogue {
public:
    static constexpr std::size_t filterLimit = 24;

    LauncherCatalogue(VantrelSettingsModel& model, LauncherServices& services);
    ~LauncherCatalogue();
    LauncherCatalogue(const LauncherCatalogue&) = delete;
    LauncherCatalogue& operator=(const LauncherCatalogue&) = delete;

    void refreshLauncherApps();
    // The query trimmed of white space: empty gives the first 24 entries;
    // otherwise the entries, in catalogue order, whose name or bundle
    // identifier contains it without regard to case, 24 at most.
    std::vector<LauncherAppRecord> filteredLauncherApps(std::string_view query) const;

private:
    struct Refresh;

    void publish(LauncherCatalogueScan scan);

    VantrelSettingsModel& model_;
    LauncherServices& services_;
    std::shared_ptr<platform::Queue> mainQueue_;
    std::shared_ptr<Refresh> refresh_;
    // Folded once per publication, in the order of launcherApps.
    std::vector<LauncherCatalogueScan::Keys> keys_;
    platform::Subscription applicationsObserver_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
