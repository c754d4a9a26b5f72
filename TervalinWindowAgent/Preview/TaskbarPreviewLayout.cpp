// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Preview/TaskbarPreviewLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tervalin::window_agent {

using vantrel::core::Size;
using vantrel::core::VantrelWindowRecord;

namespace {

// Works out the hover preview's measures and its identity with functions that keep no state. The
// display's width gives a cap on the cards, the cap picks the windows, a card's width follows from
// its thumbnail, and the panel is measured from those widths. The signature is built from the
// picked cards in their final order, so the picking has to come first.
constexpr double thumbnailAreaHeight = 118;
constexpr double widthWithoutThumbnail = 189;
constexpr double narrowestThumbnail = 59;
constexpr double widestThumbnail = 248;
constexpr double narrowCardWidth = 75;
constexpr double cardMargins = 16;
// What a card of the widest thumbnail takes, its spacing included.
constexpr double cardPitch = widestThumbnail + cardMargins + TaskbarPreviewLayout::cardSpacing;

} // namespace

double TaskbarPreviewLayout::cardWidth(std::optional<Size> imageSize)
{
    const Size size = imageSize.value_or(Size{});
    // A 300 by 172 thumbnail gives 300 / 172 * 118, rounded to 206, so its card is 222 wide. A
    // side of 1 or less counts as no thumbnail, which also keeps a zero height out of the
    // division.
    const double thumbnail = size.width > 1 && size.height > 1
                                 ? std::round(size.width / size.height * thumbnailAreaHeight)
                                 : widthWithoutThumbnail;
    if (thumbnail <= narrowestThumbnail)
        return narrowCardWidth;
    return std::min(thumbnail, widestThumbnail) + cardMargins;
}

Size TaskbarPreviewLayout::panelSize(const std::vector<double>& cardWidths)
{
    const double cards = std::accumulate(cardWidths.begin(), cardWidths.end(), 0.0);
    // The count is unsigned, so taking one from zero would wrap round to a huge number. Cards of
    // 205 and 222 give 427 + 10 + 24 = 461.
    const double gaps = cardWidths.empty() ? 0 : cardSpacing * static_cast<double>(cardWidths.size() - 1);
    return {cards + gaps + 2 * panelMargin, contentHeight};
}

// A row has one gap fewer than it has cards, so one spacing is added back before dividing by the
// pitch of 274. A width of 1440 gives 1410 / 274, cut to 5.
std::size_t TaskbarPreviewLayout::cardCap(double usableWidth)
{
    // The panel keeps 8 points from each side of the display.
    const double fitting = std::trunc((usableWidth - 16 - 2 * panelMargin + cardSpacing) / cardPitch);
    // Put as a negation so that NaN, like a negative result, ends at 1 and does not reach the
    // cast.
    if (!(fitting >= 1))
        return 1;
    return static_cast<std::size_t>(std::min(fitting, static_cast<double>(maximumCards)));
}

std::vector<VantrelWindowRecord> TaskbarPreviewLayout::cards(std::vector<VantrelWindowRecord> windows,
                                                             std::uint32_t hoveredWindowID, std::size_t cap)
{
    const auto hovered = std::find_if(windows.begin(), windows.end(), [&](const VantrelWindowRecord& window) {
        return window.windowID == hoveredWindowID;
    });
    // A swap, not a shift: with A, B, C, D, a cap of 3 and D hovered, the row becomes D, B, C and
    // A drops out. The check against the end comes first, as a missing window has nothing to swap.
    if (hovered != windows.end() && static_cast<std::size_t>(hovered - windows.begin()) >= cap)
        std::iter_swap(windows.begin(), hovered);
    if (windows.size() > cap)
        windows.resize(cap);
    return windows;
}

std::string TaskbarPreviewLayout::signature(const std::string& displayID, vantrel::core::TaskbarPosition position,
                                            std::uint32_t hoveredWindowID,
                                            const std::vector<VantrelWindowRecord>& cards)
{
    std::string text = displayID + ":" + std::string(vantrel::core::rawValue(position)) + ":" +
                       std::to_string(hoveredWindowID);
    // The order counts: the same windows in another row give another signature.
    for (const auto& card : cards)
        text += "," + std::to_string(card.windowID);
    return text;
}

} // namespace tervalin::window_agent
