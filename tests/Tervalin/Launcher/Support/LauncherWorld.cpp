// SPDX-License-Identifier: GPL-3.0-or-later
#include "LauncherWorld.h"

#include "VantrelCore/Store/FileConfigStore.h"

namespace tervalin::app::testing {

// Every request is recorded, including one that is set to fail. The error is copied under the
// lock, but onOpen and the completion run after its release, so they can call opened() without
// blocking on the mutex.
void RecordingApplicationLauncher::openApplication(const platform::InstalledApplication& application,
                                                   std::vector<std::string>, Completion completion)
{
    std::optional<std::string> error;
    {
        std::lock_guard lock(mutex_);
        opened_.push_back(application);
        if (const auto failure = failures.find(application.bundleIdentifier); failure != failures.end())
            error = failure->second;
    }
    // Runs before the completion, so a test can step in while the launch is still unanswered.
    if (onOpen)
        onOpen();
    completion(std::move(error));
}

std::vector<platform::InstalledApplication> RecordingApplicationLauncher::opened() const
{
    std::lock_guard lock(mutex_);
    return opened_;
}

LauncherWorld::LauncherWorld()
{
    // The launcher model refers to this model, so it must exist first; the final run() finishes
    // what building both has queued.
    model = app.makeModel();
    launcherModel = std::make_unique<LauncherModel>(
        *model, LauncherServices{app.scheduler, applications, launcher, opener, fileSearch, power, trash});
    run();
}

LauncherWorld::~LauncherWorld()
{
    // Goes first because it still refers to the model.
    launcherModel.reset();
    model.reset();
}

void LauncherWorld::install(const std::string& id, const std::string& name)
{
    applications.install(id, name, "/usr/share/applications/" + id + ".desktop");
    run();
}

void LauncherWorld::configure(const std::function<void(vantrel::core::VantrelConfig&)>& change)
{
    // Edits a copy and hands it over whole, so several changes in one call arrive as a single
    // update.
    vantrel::core::VantrelConfig changed = model->config.get();
    change(changed);
    model->updateConfig(std::move(changed));
}

std::vector<std::string> LauncherWorld::ids(const std::vector<LauncherAppRecord>& records)
{
    std::vector<std::string> result;
    for (const auto& record : records)
        result.push_back(record.id);
    return result;
}

std::vector<std::string> LauncherWorld::catalogueIDs() const { return ids(model->launcherApps.get()); }

vantrel::core::VantrelConfig LauncherWorld::savedConfig()
{
    // Gives a pending save time to reach the file. The configuration is then read through a new
    // store, so the result shows what was written, not what the model holds.
    advance(1.0);
    return vantrel::core::FileConfigStore(app.configURL, app.files).load();
}

} // namespace tervalin::app::testing
