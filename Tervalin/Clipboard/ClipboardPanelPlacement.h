// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DisplayList.h"
#include "VantrelCore/Geometry/Rect.h"

#include <vector>

namespace tervalin::app {

// Where the clipboard panel goes, all in global top-left coordinates (those
// of the pointer and of windows): its top-left corner 6 right of and 6
// below the pointer, then kept 8 inside the visible frame of the display
// under the pointer (the main display when none is), the right and top
// limits applied last so a panel larger than the frame keeps its margin
// there. The display frames are turned into the pointer's coordinates
// through `space`. Without displays the proposed place stands.
vantrel::core::Point clipboardPanelOrigin(vantrel::core::Point pointer, vantrel::core::Size panel,
                                          const std::vector<platform::DisplayScreen>& screens,
                                          const std::optional<platform::DisplayScreen>& mainScreen,
                                          const platform::DesktopSpace& space);

} // namespace tervalin::app
