// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Process/ProcessSpec.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The desktop's own settings program that comes closest to a settings pane
// URL, when the desktop is one we know and its program is installed.
// `currentDesktop` is XDG_CURRENT_DESKTOP (a colon-separated list such as
// "ubuntu:GNOME"); `searchPath` is PATH. Only the privacy panes have a
// counterpart, and only on GNOME: its privacy panel.
std::optional<ProcessSpec> settingsProgramFor(std::string_view url, std::string_view currentDesktop,
                                              std::string_view searchPath);

// Whether the colon-separated desktop list `currentDesktop`
// (XDG_CURRENT_DESKTOP) names `desktop`.
bool desktopListContains(std::string_view currentDesktop, std::string_view desktop);

// The first executable file named `name` in the directories of `searchPath`.
std::optional<std::string> findExecutable(std::string_view name, std::string_view searchPath);

} // namespace platform
