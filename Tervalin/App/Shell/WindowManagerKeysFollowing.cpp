#include "Tervalin/App/Shell/WindowManagerKeysFollowing.h"

#include "Tervalin/App/Shell/WindowManagerKeysController.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Input/WindowManagerChords.h"

namespace tervalin::app {

namespace {

platform::KeyChordSet ownedChords(const vantrel::core::VantrelConfig& config, bool paused)
{
    return vantrel::core::windowManagerChords(vantrel::core::EffectiveConfig::fromConfig(config, paused, std::nullopt));
}

} // namespace

std::vector<platform::Subscription> followOwnedChords(VantrelSettingsModel& model,
                                                      WindowManagerKeysController& controller)
{
    controller.setOwnedChords(ownedChords(model.config.get(), model.runtimePaused.get()));
    // Observers hear of a change before it is stored: each takes the new
    // value from its own change and the other one from the model.
    std::vector<platform::Subscription> subscriptions;
    subscriptions.push_back(model.config.subscribe([&model, &controller](const vantrel::core::VantrelConfig& config) {
        controller.setOwnedChords(ownedChords(config, model.runtimePaused.get()));
    }));
    subscriptions.push_back(model.runtimePaused.subscribe([&model, &controller](bool paused) {
        controller.setOwnedChords(ownedChords(model.config.get(), paused));
    }));
    return subscriptions;
}

} // namespace tervalin::app
