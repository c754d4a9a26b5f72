// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/WindowManagerKeysFollowing.h"

#include "Tervalin/App/Shell/WindowManagerKeysController.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Input/WindowManagerChords.h"

#include <memory>
#include <optional>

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
    // Most changes of the configuration leave the chords as they are: the
    // window manager is asked again only for another set.
    auto asked = std::make_shared<std::optional<platform::KeyChordSet>>();
    const auto follow = [&model, &controller, asked] {
        platform::KeyChordSet chords =
            ownedChords(model.config.get(), model.runtimePaused.get(), model.inputAgentAway.get());
        if (*asked == chords)
            return;
        *asked = chords;
        // While the window manager lets go of them, the input agent finds
        // them held still: that is not for the user to hear of.
        controller.setOwnedChords(chords, model.windowManagerGivesUp(chords));
    };
    follow();
    std::vector<platform::Subscription> subscriptions;
    subscriptions.push_back(model.config.subscribe([follow](const auto&) { follow(); }));
    subscriptions.push_back(model.runtimePaused.subscribe([follow](const auto&) { follow(); }));
    subscriptions.push_back(model.inputAgentAway.subscribe([follow](const auto&) { follow(); }));
    return subscriptions;
}

} // namespace tervalin::app
