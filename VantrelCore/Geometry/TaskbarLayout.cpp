// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Geometry/TaskbarLayout.h"

#include <algorithm>

namespace vantrel::core {

namespace {

// Works out where the taskbar strip and the panels around it go, by plain arithmetic on frames
// with no stored state. displayIDs decides which displays carry the strip, and carriesStrip and
// insetAt turn that answer into the space reserved at one edge. usableFrame subtracts those insets
// from the visible frame, and launcherFrame places its panel inside the result. The window
// correction, the preview and its keep-alive regions take no configuration, so their callers pass
// the edge position themselves.
bool carriesStrip(const std::string& displayID, const VantrelConfig& config,
                  const std::vector<std::string>& availableDisplayIDs)
{
    const auto ids = TaskbarLayout::displayIDs(config, availableDisplayIDs);
    return std::find(ids.begin(), ids.end(), displayID) != ids.end();
}

// Yields the extent only when the strip is configured at this edge and the display carries it, so
// at most one of the three insets of a display is non-zero. Full-screen windows play no part: the
// space stays reserved while visibleDisplayIDs leaves the display out.
double insetAt(TaskbarPosition edge, double extent, const std::string& displayID, const VantrelConfig& config,
               const std::vector<std::string>& availableDisplayIDs)
{
    return config.taskbar.position == edge && carriesStrip(displayID, config, availableDisplayIDs) ? extent : 0;
}

} // namespace

std::vector<std::string> TaskbarLayout::displayIDs(const VantrelConfig& config,
                                                   const std::vector<std::string>& availableDisplayIDs)
{
    if (!config.windowsMode || !config.taskbar.enabled || availableDisplayIDs.empty())
        return {};
    if (config.taskbar.displayMode == TaskbarDisplayMode::everyDisplay)
        return availableDisplayIDs;
    // Relies on the caller listing the main display first; the empty list was turned away above,
    // so front() is valid here.
    return {availableDisplayIDs.front()};
}

std::vector<std::string> TaskbarLayout::visibleDisplayIDs(const VantrelConfig& config,
                                                          const std::vector<std::string>& availableDisplayIDs,
                                                          const std::set<std::string>& fullscreenDisplayIDs)
{
    // Filtering comes after the choice of displays: when only the main display carries the strip
    // and it shows a full-screen window, the result is empty and no other display takes over.
    auto ids = displayIDs(config, availableDisplayIDs);
    std::erase_if(ids, [&](const std::string& id) { return fullscreenDisplayIDs.contains(id); });
    return ids;
}

Rect TaskbarLayout::panelFrame(const Rect& screenFrame, const Rect& visibleFrame, TaskbarPosition position)
{
    // Measured from the bottom of the screen, not of the visible frame: with a screen from 0 to
    // 900 and a visible top at 875, a side strip is 875 high. The floor of 0 covers a visible
    // frame that ends below the screen's bottom.
    const double sideHeight = std::max(visibleFrame.maxY() - screenFrame.minY(), 0.0);
    switch (position) {
    case TaskbarPosition::bottom:
        return {screenFrame.minX(), screenFrame.minY(), screenFrame.width(), bottomStripHeight};
    case TaskbarPosition::left: return {screenFrame.minX(), screenFrame.minY(), sideStripWidth, sideHeight};
    case TaskbarPosition::right:
        return {screenFrame.maxX() - sideStripWidth, screenFrame.minY(), sideStripWidth, sideHeight};
    }
    return {};
}

double TaskbarLayout::reservedBottomInset(const std::string& displayID, const VantrelConfig& config,
                                          const std::vector<std::string>& availableDisplayIDs)
{
    return insetAt(TaskbarPosition::bottom, bottomStripHeight, displayID, config, availableDisplayIDs);
}

double TaskbarLayout::reservedLeftInset(const std::string& displayID, const VantrelConfig& config,
                                        const std::vector<std::string>& availableDisplayIDs)
{
    return insetAt(TaskbarPosition::left, sideStripWidth, displayID, config, availableDisplayIDs);
}

double TaskbarLayout::reservedRightInset(const std::string& displayID, const VantrelConfig& config,
                                         const std::vector<std::string>& availableDisplayIDs)
{
    return insetAt(TaskbarPosition::right, sideStripWidth, displayID, config, availableDisplayIDs);
}

Rect TaskbarLayout::usableFrame(const Rect& screenFrame, const Rect& visibleFrame, const std::string& displayID,
                                const VantrelConfig& config, const std::vector<std::string>& availableDisplayIDs)
{
    // The limits are counted from the screen's edges, not the visible frame's, so space the
    // visible frame already leaves out is not subtracted twice. With a left strip on a screen
    // starting at 0 the limit is 72: a visible frame starting at 0 gives x = 72, one starting at
    // 80 keeps 80.
    const double leftLimit = screenFrame.minX() + reservedLeftInset(displayID, config, availableDisplayIDs);
    const double bottomLimit = screenFrame.minY() + reservedBottomInset(displayID, config, availableDisplayIDs);
    const double rightLimit = screenFrame.maxX() - reservedRightInset(displayID, config, availableDisplayIDs);

    const double x = std::min(std::max(visibleFrame.minX(), leftLimit), visibleFrame.maxX());
    const double y = std::min(std::max(visibleFrame.minY(), bottomLimit), visibleFrame.maxY());
    const double right = std::min(rightLimit, visibleFrame.maxX());
    // x and y were capped at the visible frame's far edges, so the height cannot go below 0; the
    // width needs its own floor because the right limit may lie left of x.
    return {x, y, std::max(right, x) - x, visibleFrame.maxY() - y};
}

Rect TaskbarLayout::correctedWindowFrame(const Rect& windowFrame, double reservedEdge, TaskbarPosition position)
{
    // Overlap is not tested here. A window already clear of the strip would be stretched or moved
    // to the edge as well.
    const Rect& f = windowFrame;
    switch (position) {
    case TaskbarPosition::bottom: {
        // With the edge at 52, a window from 0 to 600 keeps its top and becomes 548 high. One from
        // 0 to 240 would be left with 188, under the minimum of 200, so it keeps its height of 240
        // and its top moves up to 292.
        const double remaining = f.maxY() - reservedEdge;
        return {f.minX(), reservedEdge, f.width(), remaining >= minimumWindowExtent ? remaining : f.height()};
    }
    case TaskbarPosition::left: {
        const double remaining = f.maxX() - reservedEdge;
        return {reservedEdge, f.minY(), remaining >= minimumWindowExtent ? remaining : f.width(), f.height()};
    }
    case TaskbarPosition::right: {
        // Here the left side is the far edge. With the edge at 1368, a window starting at 1000
        // stays there and becomes 368 wide; one starting at 1200 with width 240 has only 168 left
        // and moves to 1128.
        const double remaining = reservedEdge - f.minX();
        if (remaining >= minimumWindowExtent)
            return {f.minX(), f.minY(), remaining, f.height()};
        return {reservedEdge - f.width(), f.minY(), f.width(), f.height()};
    }
    }
    return windowFrame;
}

Rect TaskbarLayout::previewFrame(Size size, Point anchor, const Rect& screenFrame, const Rect& visibleFrame,
                                 TaskbarPosition position)
{
    const double w = size.width;
    const double h = size.height;
    double x = 0;
    double y = 0;
    // Only the anchor's coordinate along the strip is used; the distance from the strip is fixed.
    // At the bottom, a 300-point-wide preview over an anchor at x = 100 starts at -50, which the
    // clamp below moves to 8 if the visible frame starts at 0.
    switch (position) {
    case TaskbarPosition::bottom:
        x = anchor.x - w / 2;
        y = screenFrame.minY() + bottomStripHeight + previewMargin;
        break;
    case TaskbarPosition::left:
        x = screenFrame.minX() + sideStripWidth + previewMargin;
        y = anchor.y - h / 2;
        break;
    case TaskbarPosition::right:
        x = screenFrame.maxX() - sideStripWidth - w - previewMargin;
        y = anchor.y - h / 2;
        break;
    }
    // The lower bound wins for a preview larger than the visible frame, so
    // its origin stays on the display.
    x = std::max(visibleFrame.minX() + previewMargin, std::min(x, visibleFrame.maxX() - w - previewMargin));
    y = std::max(visibleFrame.minY() + previewMargin, std::min(y, visibleFrame.maxY() - h - previewMargin));
    return {x, y, w, h};
}

TaskbarLayout::KeepAliveRegions TaskbarLayout::previewKeepAliveRegions(const Rect& previewFrame, Point anchor,
                                                                      const Rect& screenFrame,
                                                                      TaskbarPosition position)
{
    const Rect& p = previewFrame;
    const Rect& s = screenFrame;
    const Rect e = p.insetBy(-keepAliveExpansion, -keepAliveExpansion);
    const double halfCorridor = keepAliveCorridorWidth / 2;
    switch (position) {
    case TaskbarPosition::bottom: {
        // The preview normally sits 8 points off the strip, so growing it by 16 would reach 8
        // points into it. On a screen starting at 0, a preview at 60 grows down to 44 and is cut
        // back to 52; the corridor then spans 0 to 64 and bridges the strip.
        const double y0 = std::max(e.minY(), s.minY() + bottomStripHeight);
        return {{e.minX(), y0, e.width(), std::max(e.maxY() - y0, 0.0)},
                {anchor.x - halfCorridor, s.minY(), keepAliveCorridorWidth,
                 std::max(p.minY() - s.minY(), 0.0) + keepAliveCorridorOverlap}};
    }
    case TaskbarPosition::left: {
        const double x0 = std::max(e.minX(), s.minX() + sideStripWidth);
        return {{x0, e.minY(), std::max(e.maxX() - x0, 0.0), e.height()},
                {s.minX(), anchor.y - halfCorridor, std::max(p.minX() - s.minX(), 0.0) + keepAliveCorridorOverlap,
                 keepAliveCorridorWidth}};
    }
    case TaskbarPosition::right: {
        // Mirror of the left case: the panel is cut at its right side, and the corridor starts 4
        // points inside the preview and runs to the screen's right edge.
        const double x1 = std::min(s.maxX() - sideStripWidth, e.maxX());
        return {{e.minX(), e.minY(), std::max(x1 - e.minX(), 0.0), e.height()},
                {p.maxX() - keepAliveCorridorOverlap, anchor.y - halfCorridor,
                 std::max(s.maxX() - p.maxX(), 0.0) + keepAliveCorridorOverlap, keepAliveCorridorWidth}};
    }
    }
    return {};
}

Rect TaskbarLayout::launcherFrame(Size preferredSize, const Rect& screenFrame, const Rect& visibleFrame,
                                  const std::string& displayID, const VantrelConfig& config,
                                  const std::vector<std::string>& availableDisplayIDs)
{
    const Rect u = usableFrame(screenFrame, visibleFrame, displayID, config, availableDisplayIDs);
    const double margin = launcherMargin;
    const double w = std::min(std::max(u.width() - 2 * margin, 0.0), preferredSize.width);
    const double h = std::min(std::max(u.height() - 2 * margin, 0.0), preferredSize.height);

    // The position alone is not enough, since it keeps its value on displays without a strip;
    // those get the centred launcher at the bottom.
    const bool strip = carriesStrip(displayID, config, availableDisplayIDs);
    const TaskbarPosition position = config.taskbar.position;
    double x0 = screenFrame.midX() - w / 2;
    bool topAnchored = false;
    if (strip && position == TaskbarPosition::left) {
        x0 = u.minX() + margin;
        topAnchored = true;
    } else if (strip && position == TaskbarPosition::right) {
        x0 = u.maxX() - w - margin;
        topAnchored = true;
    }
    const double y = topAnchored ? u.maxY() - h - margin : u.minY() + margin;
    // Matters mainly for the centred case, where x0 comes from the whole screen and may fall
    // outside the usable frame. The left bound wins when the usable frame is narrower than both
    // margins.
    const double x = std::max(u.minX() + margin, std::min(x0, u.maxX() - w - margin));
    return {x, y, w, h};
}

} // namespace vantrel::core
