// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorColor.h"
#include "Tervalin/Editor/EditorGeometry.h"
#include "Tervalin/Editor/EditorImage.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <initializer_list>

class QPaintDevice;
class QPainter;
class QPainterPath;

namespace tervalin::app {

// The editor's values as Qt draws them, and back.
QColor toQColor(const EditorColor& color);
inline QPointF toQPoint(Point point) { return {point.x, point.y}; }
inline QRectF toQRect(const Rect& rect) { return {rect.minX(), rect.minY(), rect.width(), rect.height()}; }
inline QSizeF toQSize(Size size) { return {size.width, size.height}; }
inline Point fromQPoint(QPointF point) { return {point.x(), point.y()}; }
inline Rect fromQRect(const QRectF& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
inline Size fromQSize(QSizeF size) { return {size.width(), size.height()}; }

// The picture's pixels as a QImage, shared, not copied; a null image for
// none.
QImage toQImage(const EditorImage& image);
// A copy of the QImage's pixels; its size in points equals its pixels.
EditorImage editorImage(const QImage& image);

// Fills the union of `paths` with a translucent colour, as QPainter::fillPath()
// fills one, but fast: the raster engine blends antialiased translucent
// shapes slowly, so the shapes are drawn opaque into a small image that is
// then laid over with the colour's opacity once, also where they overlap.
// Honours the painter's transform and clip.
void fillTranslucent(QPainter& painter, std::initializer_list<QPainterPath> paths, const QColor& color);

// `font` at `points` of the editor's controls (the pixels of a screen at
// scale 1), in the typographic points Qt sizes fonts in, and in `weight`.
QFont editorControlFont(QFont font, double points, QFont::Weight weight = QFont::Normal);

// The system's interface font at `size` units of the painted device (points
// of the editor's drawing), in the weight given: the editor's semibold is
// QFont::DemiBold.
QFont editorFont(double size, QFont::Weight weight, const QPaintDevice* device);

} // namespace tervalin::app
