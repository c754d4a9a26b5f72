// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/KeyboardModifiers.h"
#include "VantrelCore/Input/EffectiveConfig.h"

#include "Platform/Input/InputEvent.h"

namespace vantrel::core {

// The modifiers a left-button press should carry: in Finder, with
// Control-click selection on, a Control-click (without option or command)
// becomes a Command-click, which adds to the selection there.
KeyboardModifiers remapFinderMouseSelectionModifiers(KeyboardModifiers modifiers, const EffectiveConfig& cfg);

// Carries a Control-click in Finder as a Command-click for its whole press:
// the down, every drag and the up, even when Control is released, Finder
// loses the front or the configuration changes mid-press. One per event
// tap; used on the tap thread only.
class FinderMouseSelectionSession {
public:
    // Left-button down, dragged and up events of such a press get the held
    // modifiers with command for control as their whole flags; every other
    // event is left untouched. Returns the event it was given.
    platform::InputEvent& remap(platform::InputEvent& event, const EffectiveConfig& cfg);

private:
    bool remappingLeftButton_ = false;
};

} // namespace vantrel::core
