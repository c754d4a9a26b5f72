// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/Rect.h"

#include <optional>

namespace tervalin::app {

// Where the pieces of a capture overlay go. Everything is in the overlay's
// points with the origin at its top left; the overlay covers one screen.

// The room the taskbar keeps on a screen's left and bottom edges, in
// points (the bar keeps clear of those two).
struct ScreenInsets {
    double left = 0;
    double bottom = 0;
};

// The action bar's top-left corner for a bar of `bar` size on an overlay of
// `bounds` size. With `anchor` (the mouse-up point of a selection) the bar
// is centred 14 below it, or 14 above it when it would reach into the
// bottom margin; without one it is centred 12 below `shown` (the presented
// image, or the whole screen), or 12 above it. It then stays 8 inside the
// right and top edges and 8 plus the taskbar's room inside the left and
// bottom edges, the top edge winning on a bar too high for both.
vantrel::core::Point actionBarOrigin(vantrel::core::Size bar, vantrel::core::Size bounds,
                                     std::optional<vantrel::core::Point> anchor, const vantrel::core::Rect& shown,
                                     const ScreenInsets& insets);

// The frame of an image of `image` points shown on a screen of `screen`
// points: at most 70 % of its width and 66 % of its height, never enlarged,
// its proportions kept, centred.
vantrel::core::Rect presentedImageFrame(vantrel::core::Size image, vantrel::core::Size screen);

// The magnifier beside the pointer while a region is selected.
struct Loupe {
    static constexpr double offset = 76;
    static constexpr double radius = 58;
    static constexpr double magnification = 8;
    static constexpr double easing = 0.22;

    // Right of and above the pointer at first; each side is kept until the
    // loupe would leave the view there, so it does not flip back and forth
    // near an edge.
    bool right = true;
    bool up = true;
    std::optional<vantrel::core::Point> shownOffset;

    // The offset the loupe heads for with the pointer at `pointer`, switching
    // sides as needed.
    vantrel::core::Point target(vantrel::core::Point pointer, vantrel::core::Size bounds);
    // One step of the 60 Hz animation: whether the loupe moved (and needs
    // drawing again).
    bool tick(vantrel::core::Point pointer, vantrel::core::Size bounds);
    // The circle's centre, kept whole inside the view.
    vantrel::core::Point centre(vantrel::core::Point pointer, vantrel::core::Size bounds);
};

// The box of the selection's size label, `text` in size, above the
// selection's top-left corner, or below the selection when there is no room
// above it.
vantrel::core::Rect sizeLabelBox(const vantrel::core::Rect& selection, vantrel::core::Size text);

} // namespace tervalin::app
