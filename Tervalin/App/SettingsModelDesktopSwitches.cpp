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

void VantrelSettingsModel::setFinderShowsAllExtensions(bool shows)
{
    runSystemSwitch([shows](platform::SystemSettings& settings) { app::setFinderShowsAllExtensions(settings, shows); });
}

void VantrelSettingsModel::setFinderShowsHiddenFiles(bool shows)
{
    runSystemSwitch([shows](platform::SystemSettings& settings) { app::setFinderShowsHiddenFiles(settings, shows); });
}

} // namespace tervalin::app
