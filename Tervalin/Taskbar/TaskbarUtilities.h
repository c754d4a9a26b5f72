// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/TaskbarAppCommand.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervalin::app {

// The symbol shown beside an entry of a taskbar button's application menu:
// one per command, and for the application's own menu items one guessed
// from the title (folders, servers, finding), else a generic one.
std::string_view taskbarMenuSymbolName(std::string_view title, vantrel::core::TaskbarAppCommand command);

// Where the desktop-icons toggle panel of width `panelWidth` goes on the
// main screen (its frame and visible frame, bottom-left coordinates): 18 pt
// in from the right edge of the visible frame and 18 pt above the higher of
// the visible frame's bottom and the strip's top. The strip counts only on
// a screen with a display identifier (`mainDisplayID`), given every
// display's identifier in the desktop's order.
vantrel::core::Point desktopIconsTogglePanelOrigin(const vantrel::core::Rect& screenFrame,
                                                   const vantrel::core::Rect& visibleFrame, double panelWidth,
                                                   const std::optional<std::string>& mainDisplayID,
                                                   const vantrel::core::VantrelConfig& config,
                                                   const std::vector<std::string>& availableDisplayIDs);

} // namespace tervalin::app
