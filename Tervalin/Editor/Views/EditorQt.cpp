// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/EditorQt.h"

#include "Platform/UI/CapturedImageConversion.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tervalin::app {

QColor toQColor(const EditorColor& color)
{
    // Eight bits a channel: a colour finer than that sends the raster engine
    // down its much slower 64-bit path.
    const auto channel = [](double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    return QColor(channel(color.red), channel(color.green), channel(color.blue), channel(color.opacity));
}

void fillTranslucent(QPainter& painter, std::initializer_list<QPainterPath> paths, const QColor& color)
{
    if (color.alpha() == 0)
        return;
    const QTransform device = painter.deviceTransform();
    QRectF bounds;
    for (const QPainterPath& path : paths)
        bounds = bounds.united(path.boundingRect());
    QRect area = device.mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1);
    // Only what the clip lets through is made: a band of a layer drawn in
    // parts makes its own part of a large shape.
    if (painter.hasClipping())
        area &= device.mapRect(painter.clipBoundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (color.alpha() == 255) {
        for (const QPainterPath& path : paths)
            painter.fillPath(path, color);
        return;
    }
    if (area.isEmpty() || !painter.testRenderHint(QPainter::Antialiasing)) {
        QPainterPath all;
        for (const QPainterPath& path : paths)
            all = all.united(path);
        painter.fillPath(all, color);
        return;
    }
    QImage shape(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (shape.isNull())
        return;
    shape.fill(Qt::transparent);
    QPainter opaque(&shape);
    opaque.setRenderHint(QPainter::Antialiasing);
    opaque.setTransform(device * QTransform::fromTranslate(-area.x(), -area.y()));
    QColor solid = color;
    solid.setAlpha(255);
    for (const QPainterPath& path : paths)
        opaque.fillPath(path, solid);
    opaque.end();

    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    shape.setDevicePixelRatio(ratio);
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.setOpacity(painter.opacity() * color.alphaF());
    painter.drawImage(QPointF(area.x() / ratio, area.y() / ratio), shape);
    painter.restore();
}

QImage toQImage(const EditorImage& image) { return platform::toQImage(image.bitmap); }

EditorImage editorImage(const QImage& image) { return EditorImage::fromPixels(platform::fromQImage(image)); }

QFont editorControlFont(QFont font, double points, QFont::Weight weight)
{
    // 72 typographic points an inch on a screen of 96 pixels an inch.
    font.setPointSizeF(points * 72.0 / 96.0);
    font.setWeight(weight);
    return font;
}

QFont editorFont(double size, QFont::Weight weight, const QPaintDevice* device)
{
    QFont font = QApplication::font();
    // Qt sizes fonts in typographic points; the drawing's units are the
    // device's pixels.
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96.0;
    font.setPointSizeF(size * 72.0 / dpi);
    font.setWeight(weight);
    // Annotation text scales with the zoom: unhinted glyphs keep their
    // proportions at every size and are quicker to make at each new one.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace tervalin::app
