#include "Tervalin/App/Shell/WindowManagerKeysFollowing.h"

#include "Tervalin/App/Shell/WindowManagerKeysController.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Input/WindowManagerChords.h"

namespace tervalin::app {

namespace {

// Nothing while the input agent is away: no one would take the chords.
platform::KeyChordSet ownedChords(const vantrel::core::VantrelConfig& config, bool paused, bool agentAway)
{
    if (agentAway)
        return {};
    return vantrel::core::windowManagerChords(vantrel::core::EffectiveConfig::fromConfig(config, paused, std::nullopt));
}

} // namespace

std::vector<platform::Subscription> followOwnedChords(VantrelSettingsModel& model,
                                                      WindowManagerKeysController& controller)
{
    controller.setOwnedChords(
        ownedChords(model.config.get(), model.runtimePaused.get(), model.inputAgentAway.get()));
    // Observers hear of a change before it is stored: each takes the new
    // value from its own change and the others from the model.
    std::vector<platform::Subscription> subscriptions;
    subscriptions.push_back(model.config.subscribe([&model, &controller](const vantrel::core::VantrelConfig& config) {
        controller.setOwnedChords(ownedChords(config, model.runtimePaused.get(), model.inputAgentAway.get()));
    }));
    subscriptions.push_back(model.runtimePaused.subscribe([&model, &controller](bool paused) {
        controller.setOwnedChords(ownedChords(model.config.get(), paused, model.inputAgentAway.get()));
    }));
    subscriptions.push_back(model.inputAgentAway.subscribe([&model, &controller](bool away) {
        controller.setOwnedChords(ownedChords(model.config.get(), model.runtimePaused.get(), away));
    }));
    return subscriptions;
}

} // namespace tervalin::app
