// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorViewport.h"

#include "Tervalin/Editor/AnnotationGeometry.h"
#include "Tervalin/Editor/EditorDocument.h"

#include <algorithm>

namespace tervalin::app {

namespace {

// Below this the content counts as back at its fitted place.
constexpr double fittedZoom = 1.0001;
// Floor for divisors, so that a side of zero still gives a finite ratio.
constexpr double smallestSide = 0.0001;

} // namespace

void EditorViewport::sync(const EditorDocument& document)
{
    const EditorState& state = document.state();
    const Size imageSize = state.image.size;
    imageAspect = imageSize.width / std::max(imageSize.height, smallestSide);
    hasBackdrop = state.backdrop != BackdropStyle::none;
    backdropPadding = hasBackdrop ? state.backdropPadding : 0;
    if (!state.moveState && !state.resizeState)
        contentBounds = annotatedContentRect(state.annotations);
}

Rect EditorViewport::baseRect(Size canvas) const
{
    const double W = canvas.width;
    const double H = canvas.height;
    // Aspect of the content in pixels: its bounds are fractions of the image, so their ratio has
    // to be scaled by the image's own aspect.
    const double a = std::max(imageAspect * contentBounds.width() / std::max(contentBounds.height(), smallestSide),
                              smallestSide);
    double w = 0;
    double h = 0;
    if (!hasBackdrop) {
        if (H < W / a) {
            w = a * H;
            h = H;
        } else {
            w = W;
            h = W / a;
        }
    } else {
        // The margin on every side is p times the content's shorter side;
        // the largest content whose padded frame fits.
        const double p = std::max(backdropPadding, 0.0);
        // The height is the shorter side, so the frame measures h × (a + 2p) by h × (1 + 2p). With
        // a = 2, p = 0.25 and a 1000 × 800 canvas, min(800, 600) / 1.5 gives h = 400 and w = 800;
        // margins of 100 fill the width.
        if (a >= 1) {
            h = std::min(H, W * (1 + 2 * p) / (a + 2 * p)) / (1 + 2 * p);
            w = a * h;
        } else {
            // Here the width is the shorter side, and s is the frame's height per unit of content
            // width.
            const double s = 1 / a + 2 * p;
            w = std::min(H, W * s / (1 + 2 * p)) / s;
            h = w / a;
        }
    }
    return {(W - w) / 2, (H - h) / 2, w, h};
}

Rect EditorViewport::displayRect(Size canvas) const
{
    const Rect b = baseRect(canvas);
    const double z = zoom.get();
    const double w = b.width() * z;
    const double h = b.height() * z;
    const Size offset = pan.get();
    return {b.midX() - w / 2 + offset.width, b.midY() - h / 2 + offset.height, w, h};
}

Rect EditorViewport::imageRect(Size canvas) const
{
    const Rect r = displayRect(canvas);
    const Rect& k = contentBounds;
    // Inverts the mapping of the unit square into the content: bounds from -0.5 with width 1.5,
    // shown 300 wide at x = 0, put the image at x = 100 with width 200.
    return {r.minX() - k.minX() / k.width() * r.width(), r.minY() - k.minY() / k.height() * r.height(),
            r.width() / k.width(), r.height() / k.height()};
}

void EditorViewport::scrollZoom(double delta, Point pointer, Size canvas)
{
    const Rect b = baseRect(canvas);
    // Must be read before the zoom is set, as u and v need the rectangle the pointer was over.
    const Rect r = displayRect(canvas);
    const double f = delta * zoomPerDelta;
    // A delta of 16 gives a factor of 1.2; 100 would give 2.25 and is held to 1.4.
    const double factor = f < largestStep ? 1 + std::max(f, -largestStep) : 1 + largestStep;
    const double newZoom = std::clamp(factor * zoom.get(), minimumZoom, maximumZoom);
    zoom.set(newZoom);
    if (newZoom <= fittedZoom) {
        pan.set({});
        return;
    }
    const double w = b.width() * newZoom;
    const double h = b.height() * newZoom;
    const double u = (pointer.x - r.minX()) / std::max(r.width(), 1.0);
    const double v = (pointer.y - r.minY()) / std::max(r.height(), 1.0);
    // Solves displayRect() for the pan that puts fraction u, v back under the pointer. With a base
    // from x = 200 to 600, pointer at 300 and zoom going from 1 to 1.2, u is 0.25 and the pan 300
    // - 120 - 160 = 20.
    pan.set({pointer.x - u * w - (b.midX() - w / 2), pointer.y - v * h - (b.midY() - h / 2)});
}

void EditorViewport::setPanFromDrag(Size panAtStart, Point translation)
{
    pan.set({panAtStart.width + translation.x, panAtStart.height + translation.y});
}

} // namespace tervalin::app
