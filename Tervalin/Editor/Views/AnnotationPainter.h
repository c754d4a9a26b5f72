// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/ScreenshotAnnotation.h"

#include <QImage>
#include <QSizeF>

class QPainter;

namespace tervalin::app {

// What drawing an annotation needs besides the annotation: the size W × H of
// the area the base image is drawn in (the painter's origin at its top-left
// corner), the pixellated copy of the base image for blur regions (null: the
// placeholder), and the base image's pixel size for a ruler's live label.
struct AnnotationDrawing {
    QSizeF area;
    QImage pixelated;
    Size imagePixels;
};

// Draws one annotation of any kind; kinds that are not marks (select,
// eyedropper, crop) draw nothing.
void drawAnnotation(QPainter& painter, const ScreenshotAnnotation& annotation, const AnnotationDrawing& drawing);

} // namespace tervalin::app
