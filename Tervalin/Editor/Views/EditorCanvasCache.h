// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/ScreenshotAnnotation.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace tervalin::app {

// The two expensive layers of the canvas, kept between repaints: the base
// image scaled to its size on screen when it is shown at less than half its
// size (one copy per zoom step, made from halved copies of the image kept
// while it stays the same), and the annotations drawn into a transparent
// layer, made again only when they, the zoom or the pixellated copy change,
// or a pan shows a part the layer does not hold. Painting a pan or a repaint
// without changes then copies pixels only.
class EditorCanvasCache {
public:
    // Draws `image` stretched into `target` (canvas units), as far as it is
    // `visible`: from a copy scaled once to the target's size when the image
    // is shown at less than half its size, else straight from its visible
    // part.
    void drawImage(QPainter& painter, const EditorImage& image, const QRectF& target, const QRectF& visible);

    // Draws the annotation layer of the image area at `imageRect` (canvas
    // units) over the part `visible` of the content `content`; `draw` paints
    // the annotations with the painter's origin at the image area's top-left,
    // given the part of the image area that its painter holds. It is called
    // for bands of the layer at once, from several threads, each with a
    // painter of its own: it may only read what it shares.
    // The layer is made again when `annotations` or `pixelated` differ from
    // the last ones, the area's size or sub-pixel offset changed, or it does
    // not cover `visible`. It holds a margin around `visible`, so short pans
    // reuse it.
    void drawAnnotations(QPainter& painter, const std::vector<ScreenshotAnnotation>& annotations,
                         const std::optional<EditorImage>& pixelated, const QRectF& imageRect,
                         const QRectF& content, const QRectF& visible,
                         const std::function<void(QPainter&, const QRectF& held)>& draw);

    // How often each layer was made, for tests and benchmarks.
    int imageRenders() const { return imageRenders_; }
    int annotationRenders() const { return annotationRenders_; }

private:
    // The picture halved again and again, down to the level needed.
    const QImage& halvedAtLeastTo(const QImage& source, QSize size);

    // The pictures are known by their pixels, held so that no other picture
    // can take their place in memory.
    platform::SharedImage scaledFrom_;
    // Buffers larger than what they hold: the size in use comes with each.
    QImage scaled_;
    QSize scaledSize_;
    int imageRenders_ = 0;
    platform::SharedImage halvedFrom_;
    std::vector<QImage> halved_;

    std::vector<ScreenshotAnnotation> annotations_;
    platform::SharedImage pixelated_;
    QSizeF areaSize_;
    // Where the layer's top-left pixel lies, relative to the image area's
    // top-left corner; the layer's size in canvas units.
    QPointF layerOrigin_;
    QSizeF layerSize_;
    QImage layer_;
    QSize layerPixels_;
    int annotationRenders_ = 0;
};

} // namespace tervalin::app
