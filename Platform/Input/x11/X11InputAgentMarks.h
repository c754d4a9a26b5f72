// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace platform {

// What the input agent's stream shows of itself on its display, for the
// watch of the keyboard in the application:
// - the selection it owns while it runs, which goes with its connection
//   however the agent ends;
// - the property of the root window that marks a hold of the keyboard's
//   keys, naming the agent's window, set just before the grab and deleted
//   right after it ends.
inline constexpr std::string_view inputAgentSelection = "_TERVALIN_INPUT_AGENT";
inline constexpr std::string_view keyboardHoldMark = "_TERVALIN_KEYBOARD_HELD";

} // namespace platform
