// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Input/KeyChordSet.h"
#include "Platform/WindowManagerKeys/KeyChordProbe.h"

#include <optional>
#include <string>
#include <vector>

namespace tervalin::input_agent {

// The chords of the switcher and the snap keys that the agent takes
// (`wanted`, windowManagerChords of its configuration) and that another
// program of the session holds instead (a window manager that did not let
// go of them), named as the desktop names them ("Alt+Tab"), in key-code
// order; none when the probe cannot tell now. Asks the display and may wait
// for openbox: never on a thread that answers anyone (see TakenChordsWatch).
std::optional<std::vector<std::string>> takenChordNames(platform::KeyChordProbe& probe,
                                                        const platform::KeyChordSet& wanted);

} // namespace tervalin::input_agent
