// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"

#include <vector>

namespace tervalin::app {

class VantrelSettingsModel;
class WindowManagerKeysController;

// Has the controller take the chords of the switcher and the snap keys from
// the window manager while Windows mode is active (on, and the input agent
// not paused) and the input agent is there to take them, as the model says
// now and after every change, and give them back when it is not: each only
// once the input agent has said it takes it (the switcher's and the snap
// keys' only while the window agent is there to carry them out), and back
// at once when it is to take it no more. The model hears when the window
// manager has taken each change up. Main queue; the subscriptions end the
// following when they go.
std::vector<platform::Subscription> followOwnedChords(VantrelSettingsModel& model,
                                                      WindowManagerKeysController& controller);

} // namespace tervalin::app
