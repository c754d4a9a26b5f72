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
    const auto follow = [&model, &controller] {
        controller.setOwnedChords(ownedChords(model.config.get(), model.runtimePaused.get()));
    };
    follow();
    std::vector<platform::Subscription> subscriptions;
    subscriptions.push_back(model.config.subscribe([follow](const auto&) { follow(); }));
    subscriptions.push_back(model.runtimePaused.subscribe([follow](const auto&) { follow(); }));
    return subscriptions;
}

} // namespace tervalin::app
