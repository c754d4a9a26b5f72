// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/AltTabConfig.h"
#include "VantrelCore/Geometry/Rect.h"

#include <cstddef>
#include <vector>

namespace tervalin::window_agent {

// The switcher's measures, in points: every card shows a preview of one
// height and a width between the two bounds, and the panel's content has
// one size.
struct SwitcherLayout {
    double previewHeight = 160;
    // The preview, and the header and margins above and below it.
    double cardHeight = 196;
    double minPreviewWidth = 88;
    double maxPreviewWidth = 360;
    // Between cards, and between rows.
    double spacing = 12;
    vantrel::core::Size panelSize{900, 460};

    bool operator==(const SwitcherLayout&) const = default;
};

// A card is its preview and a margin of 6 on either side.
inline constexpr double switcherCardMargin = 12;
// The panel's margin around its content, on both sides together.
inline constexpr double switcherPanelMargin = 44;
// Above the cards when only applications could be listed.
inline constexpr double switcherNoticeHeight = 60;
// A window whose shape no image tells yet is drawn as a common screen.
inline constexpr double defaultSwitcherAspect = 1.6;

// The whole arrangement of the cards on one screen: the measures, each
// card's preview width, and the cards of each row by index.
struct SwitcherArrangement {
    SwitcherLayout layout;
    std::vector<double> previewWidths;
    std::vector<std::vector<std::size_t>> rows;

    bool operator==(const SwitcherArrangement&) const = default;
};

// The cards in order, wrapped into rows: a card joins the row while the row
// with the gap and the card stays within `maxWidth`; a card wider than that
// stands alone.
std::vector<std::vector<std::size_t>> packRows(const std::vector<double>& widths, double maxWidth, double spacing);

// Lays out one card per window on a screen whose free area is
// `visibleFrame`, each window drawn at its `aspects` (width / height) ratio.
// Previews are about a quarter of the screen high (130 ... 300), their
// widths kept within 0.55 ... 2.1 times that; the panel takes at most 92 %
// of the screen's width (2600 at most) and 86 % of its height (1600 at
// most). Cards that do not fit the height shrink, at most four times and
// never below a preview height of 84; what does not fit then overflows the
// panel's largest height.
SwitcherArrangement makeSwitcherLayout(vantrel::core::Size visibleFrame, const std::vector<double>& aspects,
                                       bool showsNotice);

// How much sharper than its preview a card's thumbnail is captured, for the
// configured quality.
double thumbnailQualityFactor(vantrel::core::AltTabThumbnailQuality quality);

// The size a card asks its thumbnail at: twice its preview for sharp pixels
// on dense screens, scaled by the quality, never narrower than for an
// 80-point preview.
vantrel::core::Size switcherThumbnailSize(double previewWidth, double previewHeight,
                                          vantrel::core::AltTabThumbnailQuality quality);

} // namespace tervalin::window_agent
