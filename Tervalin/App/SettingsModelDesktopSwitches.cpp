// The model's switches of the desktop's own settings: dark appearance and
// the file manager's display of extensions and hidden files.
#include "Tervalin/App/SystemSwitches.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "Platform/SystemSettings/SystemSettings.h"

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

void VantrelSettingsModel::toggleDarkMode()
{
    runSystemSwitch([](platform::SystemSettings& settings) { toggleDarkAppearance(settings); });
}

std::unique_ptr<LatestValueWorker<bool>>
VantrelSettingsModel::makeFileManagerSwitchWorker(std::string label, void (*apply)(platform::SystemSettings&, bool))
{
    auto report = lifetime_.guard([this](std::string text) { lastError.set(std::move(text)); });
    return std::make_unique<LatestValueWorker<bool>>(
        backends_.scheduler.makeSerialQueue(std::move(label)),
        [settings = backends_.systemSettings, apply, main = mainQueue_, report](const bool& value) {
            try {
                apply(*settings, value);
            } catch (const std::exception& error) {
                main->async([report, text = std::string(error.what())] { report(text); });
            }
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
        showExtensionsWorker_ = makeFileManagerSwitchWorker("com.caldremon.tervalin.app.show-extensions",
                                                            &app::setFinderShowsAllExtensions);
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
        showHiddenWorker_ = makeFileManagerSwitchWorker("com.caldremon.tervalin.app.show-hidden-files",
                                                        &app::setFinderShowsHiddenFiles);
    showHiddenWorker_->submit(shows);
}

} // namespace tervalin::app
