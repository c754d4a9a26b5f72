// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/ClipboardPanelPlacement.h"

#include "VantrelCore/Geometry/DisplayCoordinateConverter.h"

#include <algorithm>

namespace tervalin::app {

namespace {

// Proposes a corner beside the pointer, picks one display's visible frame and clamps the corner
// into it. Frames pass through the converter before any comparison, so pointer and frames share
// one coordinate system.
constexpr double pointerOffset = 6;
constexpr double margin = 8;

vantrel::core::Rect rectOf(const platform::DisplayRect& rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

bool holds(const vantrel::core::Rect& frame, vantrel::core::Point point)
{
    // Half-open, so neighbouring displays never both hold a point: where two meet at x = 1920, a
    // pointer at 1920 is on the right one.
    return point.x >= frame.minX() && point.x < frame.maxX() && point.y >= frame.minY() && point.y < frame.maxY();
}

} // namespace

vantrel::core::Point clipboardPanelOrigin(vantrel::core::Point pointer, vantrel::core::Size panel,
                                          const std::vector<platform::DisplayScreen>& screens,
                                          const std::optional<platform::DisplayScreen>& mainScreen,
                                          const platform::DesktopSpace& space)
{
    vantrel::core::Point origin{pointer.x + pointerOffset, pointer.y + pointerOffset};
    const auto convert = vantrel::core::DisplayCoordinateConverter::of(space);
    std::optional<vantrel::core::Rect> visible;
    for (const auto& screen : screens) {
        // The full frame is tested but the visible one kept, so a pointer in an area outside the
        // visible frame still selects its own display.
        if (holds(convert.axFrame(rectOf(screen.frame)), pointer)) {
            visible = convert.axFrame(rectOf(screen.visibleFrame));
            break;
        }
    }
    if (!visible && mainScreen)
        visible = convert.axFrame(rectOf(mainScreen->visibleFrame));
    if (!visible)
        return origin;
    origin.x = std::max(origin.x, visible->minX() + margin);
    // With a frame from 0 to 1920, a panel 300 wide and the pointer at 1800, the proposed 1806
    // becomes 1612.
    origin.x = std::min(origin.x, visible->maxX() - panel.width - margin);
    origin.y = std::min(origin.y, visible->maxY() - panel.height - margin);
    // For a panel 700 high in a frame from 0 to 600, the line above gives -108 and this one brings
    // it back to 8.
    origin.y = std::max(origin.y, visible->minY() + margin);
    return origin;
}

} // namespace tervalin::app
