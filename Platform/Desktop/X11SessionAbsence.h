// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Why this process has no X11 session to work in, judged from its
// environment alone, in a few words for a sentence: a Wayland session
// (XDG_SESSION_TYPE=wayland), whose clients cannot watch or post input for
// other clients even where X programs run on Xwayland, or no display at all
// (DISPLAY unset or empty). Nothing when DISPLAY names a display; whether
// that one answers shows when the program connects to it.
std::optional<std::string> x11SessionAbsence(std::string_view sessionType, std::string_view display);

// The same for XDG_SESSION_TYPE and DISPLAY as this process has them.
std::optional<std::string> x11SessionAbsence();

} // namespace platform
