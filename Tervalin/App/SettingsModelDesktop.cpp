// The model's feedback sounds and its switches of the desktop's own
// settings.
#include "Tervalin/App/SystemSwitches.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "Platform/Json/JsonWriter.h"
#include "Platform/Sound/SoundPlayer.h"
#include "Platform/SystemSettings/SystemSettings.h"

namespace tervalin::app {

namespace {

// Finder restores its windows when it starts again; the window agent then
// minimises the ones the user had minimised.
constexpr platform::Duration reminimizeDelay = platform::seconds(0.3);

// Said when the process has no settings service at all.
constexpr std::string_view noSettingsServiceText = "The desktop's settings cannot be changed here.";

} // namespace

void VantrelSettingsModel::playFeedbackSound(FeedbackSound sound, bool requireSoundsEnabled, bool requireWindowsMode)
{
    const vantrel::core::VantrelConfig& current = config.get();
    if (requireSoundsEnabled && !current.appearance.sounds.enabled)
        return;
    // The configuration's switch alone counts: a paused runtime still
    // sounds.
    if (requireWindowsMode && !current.windowsMode)
        return;
    if (backends_.sounds)
        backends_.sounds->play(feedbackSoundName(sound, current.appearance.sounds.set));
}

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

void VantrelSettingsModel::restartFinderAndReminimize(vantrel::core::ReminimizeWindowsRequest request)
{
    if (!backends_.systemSettings)
        return;
    auto reminimize = lifetime_.guard([this](const std::string& data) {
        windowAgentClient_->connect()->reminimizeWindowsData(data, [](bool) {});
    });
    utilityQueue_->async([settings = backends_.systemSettings, request = std::move(request), main = mainQueue_,
                          reminimize] {
        // A restart that fails is not reported: the file manager keeps its
        // windows as they are.
        (void)settings->restartFileManager();
        if (request.titles.empty())
            return;
        const std::string data = platform::json::write(vantrel::core::encode(request), platform::json::WriteStyle::compact);
        main->asyncAfter(reminimizeDelay, [reminimize, data] { reminimize(data); });
    });
}

} // namespace tervalin::app
