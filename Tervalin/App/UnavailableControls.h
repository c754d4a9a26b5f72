// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace tervalin::app {

// Settings controls that this desktop gives nothing to do, each with the one
// sentence its row shows in place of a description while the control stays
// in view, disabled, keeping the stored value for a desktop that can.

// The Tray page's "Hide redundant system items".
inline constexpr std::string_view hideRedundantSystemItemsReason =
    "Not on Linux: the desktop's own tray icons belong to its panel, which Tervalin leaves as it is.";

// The Screenshots page's "Hide desktop icons".
inline constexpr std::string_view screenshotHideDesktopIconsReason =
    "Not on Linux: the desktop draws its icons and its wallpaper as one window, which a screenshot cannot take "
    "apart.";

} // namespace tervalin::app
