// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/EditorCanvasCache.h"

#include "Tervalin/Editor/Views/EditorQt.h"

#include "Platform/UI/AtOnce.h"

#include <QPaintDevice>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tervalin::app {

namespace {

// The share of the visible size the annotation layer holds beyond each side.
constexpr double layerMargin = 0.25;
constexpr double sameSize = 1e-6;
// Threads that draw one layer at most.
constexpr int maximumBands = 8;

double pixelRatio(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

bool nearlyInteger(double value) { return std::abs(value - std::round(value)) < 1e-3; }

// The fewest rows worth a band of their own.
constexpr int rowsPerBand = 96;

// Makes `buffer` hold at least `used` pixels. The buffer grows and is never
// made anew for a smaller size: every zoom step wants a layer of another
// size, and fresh memory for it costs more than drawing.
void reserve(QImage& buffer, QSize used, double ratio)
{
    if (buffer.width() < used.width() || buffer.height() < used.height())
        buffer = QImage(used.expandedTo(buffer.size()), QImage::Format_ARGB32_Premultiplied);
    buffer.setDevicePixelRatio(ratio);
}

// Clears `buffer` over `used` pixels.
void prepare(QImage& buffer, QSize used, double ratio)
{
    reserve(buffer, used, ratio);
    const auto rowBytes = static_cast<std::size_t>(used.width()) * 4;
    for (int y = 0; y < used.height(); ++y)
        std::memset(buffer.scanLine(y), 0, rowBytes);
}

} // namespace

void EditorCanvasCache::drawImage(QPainter& painter, const EditorImage& image, const QRectF& target,
                                  const QRectF& visible)
{
    if (!image.hasBitmap() || target.isEmpty())
        return;
    const QImage source = toQImage(image);
    const double ratio = pixelRatio(painter);
    const QSize onScreen(static_cast<int>(std::lround(target.width() * ratio)),
                         static_cast<int>(std::lround(target.height() * ratio)));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (onScreen.width() * 2 <= source.width() && onScreen.height() * 2 <= source.height() && !onScreen.isEmpty()) {
        // Shown at less than half its size the picture needs its pixels
        // averaged, which is too slow for every repaint: a copy is scaled once
        // per zoom step, and repaints and pans copy it.
        if (scaledFrom_ != image.bitmap || scaledSize_ != onScreen) {
            if (halvedFrom_ != image.bitmap) {
                halved_.clear();
                halvedFrom_ = image.bitmap;
            }
            // From a halved copy less than twice the size on screen, a
            // bilinear scale loses nothing and is quick.
            const QImage& from = halvedAtLeastTo(source, onScreen);
            prepare(scaled_, onScreen, 1.0);
            QPainter scaler(&scaled_);
            scaler.setRenderHint(QPainter::SmoothPixmapTransform);
            scaler.setCompositionMode(QPainter::CompositionMode_Source);
            scaler.drawImage(QRectF(QPointF(0, 0), QSizeF(onScreen)), from);
            scaler.end();
            scaled_.setDevicePixelRatio(ratio);
            scaledSize_ = onScreen;
            scaledFrom_ = image.bitmap;
            ++imageRenders_;
        }
        const QPointF at(std::round(target.x() * ratio) / ratio, std::round(target.y() * ratio) / ratio);
        painter.setClipRect(visible, Qt::IntersectClip);
        painter.drawImage(at, scaled_, QRect(QPoint(0, 0), scaledSize_));
    } else {
        // Larger, the visible part is sampled straight from the picture: its
        // cost follows the canvas's size, not the picture's.
        const QRectF shown = target.intersected(visible);
        if (!shown.isEmpty()) {
            const double sx = source.width() / target.width();
            const double sy = source.height() / target.height();
            painter.drawImage(shown, source,
                              QRectF((shown.x() - target.x()) * sx, (shown.y() - target.y()) * sy,
                                     shown.width() * sx, shown.height() * sy));
        }
    }
    painter.restore();
}

const QImage& EditorCanvasCache::halvedAtLeastTo(const QImage& source, QSize size)
{
    const QImage* level = &source;
    std::size_t depth = 0;
    while (level->width() >= 2 * size.width() && level->height() >= 2 * size.height()) {
        if (depth == halved_.size()) {
            halved_.push_back(
                level->scaled(level->width() / 2, level->height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        level = &halved_[depth++];
    }
    return *level;
}

void EditorCanvasCache::drawAnnotations(QPainter& painter, const std::vector<ScreenshotAnnotation>& annotations,
                                        const std::optional<EditorImage>& pixelated, const QRectF& imageRect,
                                        const QRectF& content, const QRectF& visible,
                                        const std::function<void(QPainter&, const QRectF&)>& draw)
{
    const QRectF needed = visible.intersected(content);
    if (needed.isEmpty() || annotations.empty())
        return;
    const double ratio = pixelRatio(painter);
    const QPointF origin = imageRect.topLeft();
    const QRectF held(origin + layerOrigin_, layerSize_);
    const QPointF deviceOrigin = (origin + layerOrigin_) * ratio;
    const bool valid = !layer_.isNull() && annotations == annotations_
        && (pixelated ? pixelated->bitmap : nullptr) == pixelated_
        && std::abs(imageRect.width() - areaSize_.width()) < sameSize
        && std::abs(imageRect.height() - areaSize_.height()) < sameSize && nearlyInteger(deviceOrigin.x())
        && nearlyInteger(deviceOrigin.y()) && held.contains(needed);
    if (!valid) {
        const QRectF wanted =
            needed
                .adjusted(-needed.width() * layerMargin, -needed.height() * layerMargin, needed.width() * layerMargin,
                          needed.height() * layerMargin)
                .intersected(content);
        // The layer's pixels fall on the device's pixels.
        const QPointF topLeft(std::floor(wanted.x() * ratio) / ratio, std::floor(wanted.y() * ratio) / ratio);
        const QSize pixels(static_cast<int>(std::ceil((wanted.right() - topLeft.x()) * ratio)),
                           static_cast<int>(std::ceil((wanted.bottom() - topLeft.y()) * ratio)));
        reserve(layer_, pixels, ratio);
        layerPixels_ = pixels;
        // Bands of rows drawn at once on several threads, each with a painter
        // of its own clipped to its rows: every pixel comes out as one painter
        // would draw it, and each band leaves out the annotations that do not
        // reach it.
        const int bands = std::clamp(std::min(QThreadPool::globalInstance()->maxThreadCount(),
                                              pixels.height() / rowsPerBand),
                                     1, maximumBands);
        const QPointF shift = origin - topLeft;
        uchar* const bits = layer_.bits();
        const qsizetype rowBytes = layer_.bytesPerLine();
        platform::forEachAtOnce(bands, [&](int band) {
            const int top = pixels.height() * band / bands;
            const int bottom = pixels.height() * (band + 1) / bands;
            QImage rows(bits + top * rowBytes, pixels.width(), bottom - top, rowBytes, QImage::Format_ARGB32_Premultiplied);
            rows.fill(Qt::transparent);
            rows.setDevicePixelRatio(ratio);
            const double offset = top / ratio;
            QPainter bandPainter(&rows);
            bandPainter.setClipRect(QRectF(0, 0, pixels.width() / ratio, (bottom - top) / ratio));
            bandPainter.translate(shift - QPointF(0, offset));
            draw(bandPainter, QRectF(topLeft - origin + QPointF(0, offset),
                                     QSizeF(pixels.width() / ratio, (bottom - top) / ratio)));
        });
        annotations_ = annotations;
        pixelated_ = pixelated ? pixelated->bitmap : nullptr;
        areaSize_ = imageRect.size();
        layerOrigin_ = topLeft - origin;
        layerSize_ = QSizeF(pixels.width() / ratio, pixels.height() / ratio);
        ++annotationRenders_;
    }
    painter.drawImage(origin + layerOrigin_, layer_, QRect(QPoint(0, 0), layerPixels_));
}

} // namespace tervalin::app
