// SPDX-License-Identifier: GPL-3.0-or-later
// The model's switches of the desktop's own settings: dark appearance and
// the file manager's display of extensions and hidden files.
#include "Tervalin/App/SystemSwitches.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "Platform/SystemSettings/SystemSettings.h"

#include <algorithm>

namespace tervalin::app {

namespace {

// Said when the process has no settings service at all.
constexpr std::string_view noSettingsServiceText = "The desktop's settings cannot be changed here.";

} // namespace

void VantrelSettingsModel::runSystemSwitch(std::function<void(platform::SystemSettings&)> change)
{
    if (!backends_.systemSettings) {
        lastError.set(std::string(noSettingsServiceText));
        return;
    }
    auto report = lifetime_.guard([this](std::string text) { lastError.set(std::move(text)); });
    utilityQueue_->async([settings = backends_.systemSettings, change = std::move(change), main = mainQueue_, report] {
        try {
            change(*settings);
        } catch (const std::exception& error) {
            main->async([report, text = std::string(error.what())] { report(text); });
        }
    });
}

bool VantrelSettingsModel::stopWork(platform::Duration limit)
{
    // The keyboard's watch is the display's and lives on: the guard's work
    // that it would still start (a departure, a deadline, a try again) reads
    // the scheduler that goes next, and may end an agent on the way out.
    // Gone, the guard starts none of it, and what of it runs reads nothing.
    stopSupervisingAgents();
    // Each look of the permissions' watch asks the scheduler for the next
    // beat: the watch ends here, with the scheduler still there.
    permissions_->stop();
    const auto deadline = backends_.scheduler.uptime() + limit;
    const auto left = [&] { return std::max(deadline - backends_.scheduler.uptime(), platform::Duration::zero()); };
    bool ended = utilityQueue_->shutDown(left());
    for (auto* worker : {showExtensionsWorker_.get(), showHiddenWorker_.get()})
        if (worker != nullptr)
            ended = worker->shutDown(left()) && ended;
    return ended;
}

void VantrelSettingsModel::toggleDarkMode()
{
    runSystemSwitch([](platform::SystemSettings& settings) { toggleDarkAppearance(settings); });
}

std::unique_ptr<LatestValueWorker<bool>> VantrelSettingsModel::makeFileManagerSwitchWorker(
    std::string label, void (*apply)(platform::SystemSettings&, bool), bool vantrel::core::FinderConfig::*field,
    platform::Published<std::optional<FileManagerSwitchFailure>>& failure)
{
    // The desktop's answer comes back to the main queue. A refusal puts the
    // old value back, unless the user has changed the switch again since.
    auto settle = lifetime_.guard([this, field, &failure](bool value, std::optional<FileManagerSwitchFailure> refusal) {
        failure.set(refusal);
        if (!refusal)
            return;
        if (config.get().finder.*field == value) {
            vantrel::core::VantrelConfig restored = config.get();
            restored.finder.*field = !value;
            updateConfig(std::move(restored));
        }
        // After the update, which clears the last error.
        lastError.set(refusal->message);
    });
    return std::make_unique<LatestValueWorker<bool>>(
        backends_.scheduler.makeSerialQueue(std::move(label)),
        [settings = backends_.systemSettings, apply, main = mainQueue_, settle](const bool& value) {
            std::optional<FileManagerSwitchFailure> refusal;
            try {
                apply(*settings, value);
            } catch (const SystemSwitchError& error) {
                refusal = FileManagerSwitchFailure{error.what(), error.notAvailable()};
            } catch (const std::exception& error) {
                refusal = FileManagerSwitchFailure{error.what(), false};
            }
            main->async([settle, value, refusal] { settle(value, refusal); });
        });
}

void VantrelSettingsModel::setShowAllFileExtensions(bool shows)
{
    vantrel::core::VantrelConfig changed = config.get();
    changed.finder.showExtensions = shows;
    updateConfig(std::move(changed));
    if (!backends_.systemSettings) {
        lastError.set(std::string(noSettingsServiceText));
        return;
    }
    if (!showExtensionsWorker_)
        showExtensionsWorker_ =
            makeFileManagerSwitchWorker("com.caldremon.tervalin.app.show-extensions", &app::setFinderShowsAllExtensions,
                                        &vantrel::core::FinderConfig::showExtensions, showExtensionsFailure);
    showExtensionsWorker_->submit(shows);
}

void VantrelSettingsModel::setShowHiddenFiles(bool shows)
{
    vantrel::core::VantrelConfig changed = config.get();
    changed.finder.showHidden = shows;
    updateConfig(std::move(changed));
    if (!backends_.systemSettings) {
        lastError.set(std::string(noSettingsServiceText));
        return;
    }
    if (!showHiddenWorker_)
        showHiddenWorker_ =
            makeFileManagerSwitchWorker("com.caldremon.tervalin.app.show-hidden-files", &app::setFinderShowsHiddenFiles,
                                        &vantrel::core::FinderConfig::showHidden, showHiddenFailure);
    showHiddenWorker_->submit(shows);
}

void VantrelSettingsModel::probeFileManagerSwitches()
{
    if (!backends_.systemSettings)
        return;
    auto publish = lifetime_.guard([this](std::optional<FileManagerSwitchFailure> extensions,
                                          std::optional<FileManagerSwitchFailure> hidden) {
        // Only a missing setting is news here; a change's own answer stays.
        if (extensions)
            showExtensionsFailure.set(extensions);
        if (hidden)
            showHiddenFailure.set(hidden);
    });
    utilityQueue_->async([settings = backends_.systemSettings, main = mainQueue_, publish] {
        const auto missing = [settings](bool (*read)(platform::SystemSettings&)) -> std::optional<FileManagerSwitchFailure> {
            try {
                read(*settings);
            } catch (const SystemSwitchError& error) {
                if (error.notAvailable())
                    return FileManagerSwitchFailure{error.what(), true};
            }
            return std::nullopt;
        };
        auto extensions = missing(&app::finderShowsAllExtensions);
        auto hidden = missing(&app::finderShowsHiddenFiles);
        main->async([publish, extensions, hidden] { publish(extensions, hidden); });
    });
}

} // namespace tervalin::app
