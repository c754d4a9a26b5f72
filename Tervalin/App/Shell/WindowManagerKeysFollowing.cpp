// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/WindowManagerKeysFollowing.h"

#include "Tervalin/App/Shell/WindowManagerKeysController.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "Platform/Input/KeyChordSet.h"

#include <memory>
#include <optional>

namespace tervalin::app {

std::vector<platform::Subscription> followOwnedChords(VantrelSettingsModel& model,
                                                      WindowManagerKeysController& controller)
{
    // Most changes of the configuration leave the chords as they are: the
    // window manager is asked again only for another set.
    auto asked = std::make_shared<std::optional<platform::KeyChordSet>>();
    const auto follow = [&model, &controller, asked] {
        // Nothing while the input agent is away: no one would take the chords.
        platform::KeyChordSet chords = model.inputAgentAway.get() ? platform::KeyChordSet{} : model.chordsWeTake();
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
    subscriptions.push_back(model.windowAgentAway.subscribe([follow](const auto&) { follow(); }));
    subscriptions.push_back(model.inputAgentTakes.subscribe([follow](const auto&) { follow(); }));
    return subscriptions;
}

} // namespace tervalin::app
