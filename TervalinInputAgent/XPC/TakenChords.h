// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/WindowManagerKeys/KeyChordProbe.h"
#include "VantrelCore/Input/EffectiveConfig.h"

#include <optional>
#include <string>
#include <vector>

namespace tervalin::input_agent {

// The chords of the switcher and the snap keys that the configuration has
// the agent take and that another program of the session holds instead (a
// window manager that did not let go of them), named as the desktop names
// them ("Alt+Tab"), in key-code order; none when the probe cannot tell now.
// Asks the display: never on the event tap's thread.
std::optional<std::vector<std::string>> takenChordNames(platform::KeyChordProbe& probe,
                                                        const vantrel::core::EffectiveConfig& cfg);

} // namespace tervalin::input_agent
