// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Switcher/SwitcherLayout.h"

#include <algorithm>
#include <cmath>

namespace tervalin::window_agent {

using vantrel::core::Size;

namespace {

constexpr double smallestPreviewHeight = 84;
constexpr int shrinkPasses = 4;

// The result of trying one preview height. Passes are replaced whole, so widths, rows and content
// height belong together.
struct Pass {
    SwitcherLayout layout;
    std::vector<double> previewWidths;
    std::vector<std::vector<std::size_t>> rows;
    double contentHeight = 0;
};

// Everything that follows from one preview height.
Pass measure(double previewHeight, double spacing, const std::vector<double>& aspects, double maxRowWidth)
{
    Pass pass;
    pass.layout.previewHeight = previewHeight;
    pass.layout.cardHeight = previewHeight + 36;
    // The floor of 60 takes over below a preview height of about 109. At the smallest height, 84,
    // the bounds are 60 and 176.4, so the minimum stays under the maximum.
    pass.layout.minPreviewWidth = std::max(previewHeight * 0.55, 60.0);
    pass.layout.maxPreviewWidth = previewHeight * 2.1;
    pass.layout.spacing = spacing;
    std::vector<double> cardWidths;
    for (const double aspect : aspects) {
        // At a height of 200 the bounds are 110 and 420: an aspect of 1.6 gives 320, while an
        // aspect of 3 gives 600 and is cut to 420.
        const double width = std::min(std::max(std::round(previewHeight * aspect), pass.layout.minPreviewWidth),
                                      pass.layout.maxPreviewWidth);
        pass.previewWidths.push_back(width);
        cardWidths.push_back(width + switcherCardMargin);
    }
    pass.rows = packRows(cardWidths, maxRowWidth, spacing);
    const auto rowCount = static_cast<double>(pass.rows.size());
    // Three rows of 196 with a spacing of 12 make 588 + 24 = 612. No rows are handled apart, as
    // the formula would give a negative height.
    pass.contentHeight = pass.rows.empty() ? 0 : pass.layout.cardHeight * rowCount + spacing * (rowCount - 1);
    return pass;
}

} // namespace

std::vector<std::vector<std::size_t>> packRows(const std::vector<double>& widths, double maxWidth, double spacing)
{
    std::vector<std::vector<std::size_t>> rows;
    double rowWidth = 0;
    for (std::size_t index = 0; index < widths.size(); ++index) {
        // With a maximum of 220 and a spacing of 12, three cards of 100 wrap after the second: two
        // take 212, three would take 324. A row is only ever created with a card in it, so none is
        // empty.
        if (!rows.empty() && rowWidth + spacing + widths[index] <= maxWidth) {
            rows.back().push_back(index);
            rowWidth += spacing + widths[index];
        } else {
            rows.push_back({index});
            rowWidth = widths[index];
        }
    }
    return rows;
}

SwitcherArrangement makeSwitcherLayout(Size visibleFrame, const std::vector<double>& aspects, bool showsNotice)
{
    const double noticeHeight = showsNotice ? switcherNoticeHeight : 0;
    const double spacing = aspects.size() > 16 ? 10 : 12;
    const double largestWidth = std::min(visibleFrame.width * 0.92, 2600.0);
    const double largestHeight = std::min(visibleFrame.height * 0.86, 1600.0);
    const double maxRowWidth = largestWidth - switcherPanelMargin;
    const double availableHeight = largestHeight - switcherPanelMargin - noticeHeight;

    // A visible height of 1080 gives 259; the bounds take over below about 540 and above 1250.
    double previewHeight = std::min(std::max(std::round(visibleFrame.height * 0.24), 130.0), 300.0);
    Pass pass = measure(previewHeight, spacing, aspects, maxRowWidth);
    // One proportional shrink may not be enough, because the 36 points of card height around the
    // preview and the spacing stay fixed. Narrower cards can also wrap into fewer rows, so each
    // pass measures again.
    for (int shrink = 0; shrink < shrinkPasses && pass.contentHeight > availableHeight &&
                         pass.layout.previewHeight > smallestPreviewHeight;
         ++shrink) {
        // A preview of 259 whose content is 1000 high with 800 available becomes floor(207.2) =
        // 207. The divisor is kept at 1 or more because the content height is 0 when there are no
        // cards, and a tiny screen can still bring that case here with a negative available
        // height.
        previewHeight = std::max(
            std::floor(pass.layout.previewHeight * availableHeight / std::max(pass.contentHeight, 1.0)),
            smallestPreviewHeight);
        pass = measure(previewHeight, spacing, aspects, maxRowWidth);
    }

    double widestRow = 0;
    for (const auto& row : pass.rows) {
        // Subtracting from the unsigned size cannot wrap, as packRows() makes no empty rows.
        double width = spacing * static_cast<double>(row.size() - 1);
        for (const auto index : row)
            width += pass.previewWidths[index] + switcherCardMargin;
        widestRow = std::max(widestRow, width);
    }
    // Without cards this comes to the panel margin alone, plus the notice height if there is one.
    pass.layout.panelSize = {std::min(widestRow + switcherPanelMargin, largestWidth),
                             std::min(noticeHeight + pass.contentHeight + switcherPanelMargin, largestHeight)};
    return {pass.layout, std::move(pass.previewWidths), std::move(pass.rows)};
}

double thumbnailQualityFactor(vantrel::core::AltTabThumbnailQuality quality)
{
    switch (quality) {
    case vantrel::core::AltTabThumbnailQuality::balanced: return 1.0;
    case vantrel::core::AltTabThumbnailQuality::high: return 1.45;
    case vantrel::core::AltTabThumbnailQuality::low: return 0.7;
    }
    // Reached only by a value outside the listed enumerators, which counts as balanced.
    return 1.0;
}

Size switcherThumbnailSize(double previewWidth, double previewHeight, vantrel::core::AltTabThumbnailQuality quality)
{
    const double factor = thumbnailQualityFactor(quality);
    // A 200 x 160 preview at high quality asks for 580 x 464. Only the width has a floor, so a 60
    // x 84 preview at balanced asks for 160 x 168.
    return {std::max(previewWidth, 80.0) * 2 * factor, previewHeight * 2 * factor};
}

} // namespace tervalin::window_agent
