// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/SnipServices.h"

#include "VantrelCore/Geometry/Rect.h"

#include <functional>
#include <memory>

namespace tervalin::app {

// Makes capture overlays in which the user drags a rectangle over the live
// screen (nothing frozen), with the hint "Drag inside ONE scrollable pane
// (e.g. the page body) · Esc to cancel". A release with a rectangle of at
// least `minimumSide` points in both directions hands it over; a click, a
// smaller drag or Escape calls `Callbacks::cancelled` instead. Both end
// the selection: the caller drops the overlay (which lets the keyboard and
// the pointer go and takes the overlay off the screen). Main queue only.
class LiveRegionOverlays {
public:
    // The rectangle in overlay points, origin at the overlay's top left.
    using RegionSelected = std::function<void(vantrel::core::Rect)>;

    static constexpr double minimumSide = 20;

    virtual ~LiveRegionOverlays() = default;
    // Over the screen whose frame (desktop points, top-left origin) is
    // `screen`.
    virtual std::unique_ptr<SnipOverlay> showLiveSelection(const vantrel::core::Rect& screen, RegionSelected selected,
                                                           SnipOverlays::Callbacks callbacks) = 0;
};

} // namespace tervalin::app
