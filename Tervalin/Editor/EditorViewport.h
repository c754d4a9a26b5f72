// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorGeometry.h"

#include "Platform/Foundation/Observation/Published.h"

namespace tervalin::app {

class EditorDocument;

// Where an editor's content (the base image with the annotations reaching
// beyond it, and the backdrop's margin) lies in its canvas: fitted at zoom
// 1, zoomed from 1 to 8 times about the pointer, and panned. Rectangles are
// in canvas points, origin top-left. Main queue only.
class EditorViewport {
public:
    static constexpr double minimumZoom = 1.0;
    static constexpr double maximumZoom = 8.0;
    // The zoom changes by 1.25 % per unit of scroll delta, by at most 40 %
    // in either direction per event.
    static constexpr double zoomPerDelta = 0.0125;
    static constexpr double largestStep = 0.4;

    platform::Published<double> zoom{minimumZoom};
    platform::Published<Size> pan{};

    // Inputs, brought up to date by sync() before every use.
    // Width / height of the base image.
    double imageAspect = 1.0;
    bool hasBackdrop = false;
    // The backdrop's margin, as a fraction of the content's shorter side; 0
    // without a backdrop.
    double backdropPadding = 0.09;
    // The content in image-normalised coordinates; always holds the unit
    // square.
    Rect contentBounds{0, 0, 1, 1};

    // Takes the inputs from the document. While an annotation is being moved
    // or resized the content bounds keep their value, so the content does
    // not shift under the pointer during the drag.
    void sync(const EditorDocument& document);

    // Where the content lies at zoom 1 without pan, centred in the canvas.
    Rect baseRect(Size canvas) const;
    // Where the content lies now: the base rectangle zoomed about its centre,
    // then panned.
    Rect displayRect(Size canvas) const;
    // Where the whole base image, the unit square, lies now.
    Rect imageRect(Size canvas) const;

    // Zooms by a scroll delta (positive zooms in) about `pointer`, keeping
    // the point under it in place; back at zoom 1 the pan snaps to none.
    void scrollZoom(double delta, Point pointer, Size canvas);
    // Moves the content by a drag's translation from the pan at its start.
    void setPanFromDrag(Size panAtStart, Point translation);
};

} // namespace tervalin::app
