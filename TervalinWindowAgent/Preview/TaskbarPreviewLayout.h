// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/TaskbarConfig.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::window_agent {

// The measures of the taskbar's hover preview: a row of window cards, each
// with a thumbnail area 118 points high and as wide as the window's shape
// asks (59 to 248 points), on a panel with a 12-point margin.
struct TaskbarPreviewLayout {
    // The size thumbnails are asked for, and kept under.
    static constexpr double thumbnailWidth = 300;
    static constexpr double thumbnailHeight = 172;
    static constexpr std::size_t maximumCards = 6;
    static constexpr double cardHeight = 158;
    static constexpr double cardSpacing = 10;
    static constexpr double panelMargin = 12;
    static constexpr double panelCornerRadius = 14;
    static constexpr double contentHeight = cardHeight + 2 * panelMargin;

    // A card's width for a thumbnail of that size (none: no thumbnail): 205
    // without one, else the thumbnail's shape at 118 points high, kept
    // within 59 and 248, plus the card's 8-point margins; 75 for anything
    // narrower than 59.
    static double cardWidth(std::optional<vantrel::core::Size> imageSize);
    // The panel around cards of these widths.
    static vantrel::core::Size panelSize(const std::vector<double>& cardWidths);
    // How many cards fit a display of that usable width: 1 to 6.
    static std::size_t cardCap(double usableWidth);
    // The cards shown of a group: its first `cap` windows, the hovered one
    // brought to the front when it would fall beyond them.
    static std::vector<vantrel::core::VantrelWindowRecord> cards(
        std::vector<vantrel::core::VantrelWindowRecord> windows, std::uint32_t hoveredWindowID, std::size_t cap);
    // What a shown preview stands for: the display, the strip's edge, the
    // hovered window and every card's window ("1:bottom:7,7,9").
    static std::string signature(const std::string& displayID, vantrel::core::TaskbarPosition position,
                                 std::uint32_t hoveredWindowID,
                                 const std::vector<vantrel::core::VantrelWindowRecord>& cards);
};

} // namespace tervalin::window_agent
