// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/TaskbarConfig.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Geometry/Rect.h"

#include <array>
#include <set>
#include <string>
#include <vector>

namespace vantrel::core {

// The one source of the taskbar strip's geometry, shared by the application
// (the strip, its previews, the launcher) and the window agent (keeping
// windows off the strip, placing the preview panel). Of the configuration it
// reads windowsMode and the taskbar's enabled, displayMode and position.
// Display identifiers are the caller's; the first available one is the main
// display. Frames are in bottom-left global coordinates, so maxY is the top.
class TaskbarLayout {
public:
    TaskbarLayout() = delete;

    static constexpr double bottomStripHeight = 52;
    static constexpr double sideStripWidth = 72;
    static constexpr double previewMargin = 8;
    static constexpr double launcherMargin = 12;
    static constexpr double keepAliveExpansion = 16;
    static constexpr double keepAliveCorridorWidth = 60;
    static constexpr double keepAliveCorridorOverlap = 4;
    static constexpr double minimumWindowExtent = 200;

    // The displays that carry the strip: none unless Windows mode and the
    // taskbar are on; the main display, or every display.
    static std::vector<std::string> displayIDs(const VantrelConfig& config,
                                               const std::vector<std::string>& availableDisplayIDs);
    // The strip displays not showing a full-screen window, in order.
    static std::vector<std::string> visibleDisplayIDs(const VantrelConfig& config,
                                                      const std::vector<std::string>& availableDisplayIDs,
                                                      const std::set<std::string>& fullscreenDisplayIDs);

    // The strip panel: along the bottom of the whole display, or up a side
    // from the display's bottom to the top of the visible frame (under the
    // menu bar).
    static Rect panelFrame(const Rect& screenFrame, const Rect& visibleFrame, TaskbarPosition position);

    // Points the strip takes from an edge of the display: the strip's extent
    // when the display carries it at that edge, else 0.
    static double reservedBottomInset(const std::string& displayID, const VantrelConfig& config,
                                      const std::vector<std::string>& availableDisplayIDs);
    static double reservedLeftInset(const std::string& displayID, const VantrelConfig& config,
                                    const std::vector<std::string>& availableDisplayIDs);
    static double reservedRightInset(const std::string& displayID, const VantrelConfig& config,
                                     const std::vector<std::string>& availableDisplayIDs);

    // The visible frame less the strip; never of negative size.
    static Rect usableFrame(const Rect& screenFrame, const Rect& visibleFrame, const std::string& displayID,
                            const VantrelConfig& config, const std::vector<std::string>& availableDisplayIDs);

    // A window that overlaps the strip (the caller tells), pushed off it:
    // the edge facing the strip goes onto `reservedEdge`, the strip's inner
    // edge; the far edge stays while at least 200 points of window remain,
    // otherwise the window keeps its size and moves.
    static Rect correctedWindowFrame(const Rect& windowFrame, double reservedEdge, TaskbarPosition position);

    // The hover preview beside the strip at the hovered button `anchor`,
    // kept 8 points inside the visible frame.
    static Rect previewFrame(Size size, Point anchor, const Rect& screenFrame, const Rect& visibleFrame,
                             TaskbarPosition position);

    // Where the pointer may be without the preview closing: the preview grown
    // by 16 points (never over the strip), and a 60-point corridor centred on
    // the anchor from the display edge across the strip 4 points into the
    // preview.
    struct KeepAliveRegions {
        Rect panel;
        Rect corridor;
        friend bool operator==(const KeepAliveRegions&, const KeepAliveRegions&) = default;
    };
    static KeepAliveRegions previewKeepAliveRegions(const Rect& previewFrame, Point anchor, const Rect& screenFrame,
                                                    TaskbarPosition position);

    // The launcher panel inside the usable frame with a 12-point margin: at
    // the top beside a side strip, otherwise at the bottom, centred on the
    // display; cut to the usable frame less the margins.
    static Rect launcherFrame(Size preferredSize, const Rect& screenFrame, const Rect& visibleFrame,
                              const std::string& displayID, const VantrelConfig& config,
                              const std::vector<std::string>& availableDisplayIDs);
};

} // namespace vantrel::core
