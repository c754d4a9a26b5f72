// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorCanvasLayout.h"
#include "Tervalin/Editor/ScreenshotAnnotation.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;

namespace tervalin::app {

// Paints an editor document: the base image, the annotations over it, and
// the editing marks (the crop shade and grid, the dashed selection with its
// square handles, circular handles on line ends and a callout's tip). A pure
// function of its fields, for the editor's canvas and for rendering the
// output image. Each annotation is drawn by drawAnnotation()
// (AnnotationPainter.h).
struct ScreenshotAnnotationCanvas {
    QImage image;
    std::vector<ScreenshotAnnotation> annotations;
    // The marks, normalised to the image.
    CanvasOverlays overlays;
    // Where the image is drawn, in canvas units; none: the whole canvas.
    std::optional<QRectF> imageDrawRect;
    QImage pixelatedImage;
    // The base image's pixels, for a ruler's live label; its size when none.
    std::optional<Size> imagePixels;

    // Everything, into a canvas of `size`.
    void render(QPainter& painter, QSizeF size) const;

    // The parts, each with the painter's origin at the image area's top-left
    // corner and W × H = `area`, as render() draws them in order.
    void drawImage(QPainter& painter, QSizeF area) const;
    // `region`, when given, is the part of the area that needs drawing:
    // annotations that cannot reach it are left out.
    void drawAnnotations(QPainter& painter, QSizeF area, std::optional<QRectF> region = std::nullopt) const;
    void drawOverlays(QPainter& painter, QSizeF area) const;

    static void drawCropOverlay(QPainter& painter, const Rect& cropRect, QSizeF area);
    static void drawSelection(QPainter& painter, const Rect& selection, bool handles, bool sideHandles, QSizeF area);
    static void drawCircularHandle(QPainter& painter, QPointF centre, QSizeF area);

    Size pixelSize() const;
};

} // namespace tervalin::app
