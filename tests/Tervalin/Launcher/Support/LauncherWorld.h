// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Tervalin/App/Support/AppWorld.h"

#include "Tervalin/Launcher/LauncherModel.h"

#include "Platform/Desktop/ApplicationLauncher.h"
#include "Platform/Desktop/sim/SimApplicationLookup.h"
#include "Platform/Desktop/sim/SimDefaultHandlerOpener.h"
#include "Platform/FileSearch/sim/SimFileSearch.h"
#include "Platform/Power/sim/SimPower.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tervalin::app::testing {

// Starts applications only on paper: records each start (its id and
// location) and fails those a test names, with the test's reason. Records
// on which queue it was asked.
class RecordingApplicationLauncher final : public platform::ApplicationLauncher {
public:
    std::optional<platform::InstalledApplication> applicationWithBundleIdentifier(std::string_view) const override
    {
        return std::nullopt;
    }
    void openApplication(const platform::InstalledApplication& application, std::vector<std::string> arguments,
                         Completion completion) override;

    std::map<std::string, std::string> failures;
    std::function<void()> onOpen;
    std::vector<platform::InstalledApplication> opened() const;

private:
    mutable std::mutex mutex_;
    std::vector<platform::InstalledApplication> opened_;
};

// The launcher's world for one test: the application's world (temporary
// home, virtual time), its settings model, simulated applications, file
// search, default handlers and power, and the launcher's model on them.
struct LauncherWorld {
    LauncherWorld();
    ~LauncherWorld();

    AppWorld app;
    platform::SimApplicationLookup applications;
    RecordingApplicationLauncher launcher;
    platform::SimDefaultHandlerOpener opener;
    platform::SimFileSearch fileSearch{"/home/user"};
    std::shared_ptr<platform::SimPower> power = std::make_shared<platform::SimPower>();
    std::filesystem::path trash = "/home/user/.local/share/Trash";
    std::unique_ptr<VantrelSettingsModel> model;
    std::unique_ptr<LauncherModel> launcherModel;

    LauncherCatalogue& catalogue() { return launcherModel->catalogue(); }
    LauncherItems& items() { return launcherModel->items(); }
    LauncherFileSearch& files() { return launcherModel->fileSearch(); }

    // Installs an application and lets the catalogue follow.
    void install(const std::string& id, const std::string& name);
    void configure(const std::function<void(vantrel::core::VantrelConfig&)>& change);
    void run() { app.scheduler.runUntilIdle(); }
    void advance(double seconds) { app.scheduler.advance(platform::seconds(seconds)); }
    // The ids of launcherApps, or of any list of records, in order.
    std::vector<std::string> catalogueIDs() const;
    static std::vector<std::string> ids(const std::vector<LauncherAppRecord>& records);
    // The configuration as saved in config.json, once the save has run.
    vantrel::core::VantrelConfig savedConfig();
};

} // namespace tervalin::app::testing
