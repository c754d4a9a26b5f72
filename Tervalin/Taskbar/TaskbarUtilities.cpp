// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarUtilities.h"

#include "VantrelCore/Geometry/TaskbarLayout.h"

#include <algorithm>
#include <cctype>

namespace tervalin::app {

using vantrel::core::TaskbarAppCommand;

namespace {

// Stateless rules for the taskbar's surroundings: one maps a menu entry to a symbol, the other
// places the toggle panel, using this inset on both axes.
constexpr double togglePanelInset = 18;

} // namespace

std::string_view taskbarMenuSymbolName(std::string_view title, TaskbarAppCommand command)
{
    switch (command) {
    case TaskbarAppCommand::newWindow:
        return "plus.rectangle.on.rectangle";
    case TaskbarAppCommand::newPrivateWindow:
        return "eye.slash";
    case TaskbarAppCommand::openClipboardPath:
        return "doc.on.clipboard";
    case TaskbarAppCommand::showAllWindows:
        return "rectangle.stack";
    case TaskbarAppCommand::minimizeAll:
        return "arrow.down.right.and.arrow.up.left";
    case TaskbarAppCommand::hide:
        return "eye.slash";
    case TaskbarAppCommand::quit:
        return "power";
    case TaskbarAppCommand::menuItem:
        // Only an application's own menu items go on to the title search; the other commands
        // ignore the title.
        break;
    }
    std::string lowered(title);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char may hold in non-ASCII titles.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The first match wins, so "Find Server" gets the server symbol and not the magnifying glass.
    if (lowered.find("folder") != std::string::npos)
        return "folder";
    if (lowered.find("server") != std::string::npos)
        return "externaldrive.connected.to.line.below";
    if (lowered.find("find") != std::string::npos)
        return "magnifyingglass";
    return "chevron.right.square";
}

vantrel::core::Point desktopIconsTogglePanelOrigin(const vantrel::core::Rect& screenFrame,
                                                   const vantrel::core::Rect& visibleFrame, double panelWidth,
                                                   const std::optional<std::string>& mainDisplayID,
                                                   const vantrel::core::VantrelConfig& config,
                                                   const std::vector<std::string>& availableDisplayIDs)
{
    const double reserved =
        mainDisplayID ? vantrel::core::TaskbarLayout::reservedBottomInset(*mainDisplayID, config, availableDisplayIDs)
                      : 0;
    // The higher of the two, not their sum: with the screen's bottom at 0, a visible bottom of 80
    // and 52 reserved, the base is 80 and the panel's bottom 98.
    const double base = std::max(visibleFrame.minY(), screenFrame.minY() + reserved);
    return {visibleFrame.maxX() - panelWidth - togglePanelInset, base + togglePanelInset};
}

} // namespace tervalin::app
