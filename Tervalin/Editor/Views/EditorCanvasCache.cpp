#include "Tervalin/Editor/Views/EditorCanvasCache.h"

#include "Tervalin/Editor/Views/EditorQt.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace tervalin::app {

namespace {

// The share of the visible size the annotation layer holds beyond each side.
constexpr double layerMargin = 0.25;
constexpr double sameSize = 1e-6;

double pixelRatio(const QPainter& painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

bool nearlyInteger(double value) { return std::abs(value - std::round(value)) < 1e-3; }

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
    if (onScreen.width() <= source.width() && onScreen.height() <= source.height() && !onScreen.isEmpty()) {
        if (scaledFrom_ != image.bitmap || scaled_.size() != onScreen) {
            scaled_ = source.scaled(onScreen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled_.setDevicePixelRatio(ratio);
            scaledFrom_ = image.bitmap;
            ++imageRenders_;
        }
        const QPointF at(std::round(target.x() * ratio) / ratio, std::round(target.y() * ratio) / ratio);
        painter.setClipRect(visible, Qt::IntersectClip);
        painter.drawImage(at, scaled_);
    } else {
        // Magnified: only the visible part of the picture is sampled.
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

void EditorCanvasCache::drawAnnotations(QPainter& painter, const std::vector<ScreenshotAnnotation>& annotations,
                                        const std::optional<EditorImage>& pixelated, const QRectF& imageRect,
                                        const QRectF& content, const QRectF& visible,
                                        const std::function<void(QPainter&)>& draw)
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
        layer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        layer_.setDevicePixelRatio(ratio);
        layer_.fill(Qt::transparent);
        QPainter layerPainter(&layer_);
        layerPainter.translate(origin - topLeft);
        draw(layerPainter);
        layerPainter.end();
        annotations_ = annotations;
        pixelated_ = pixelated ? pixelated->bitmap : nullptr;
        areaSize_ = imageRect.size();
        layerOrigin_ = topLeft - origin;
        layerSize_ = QSizeF(pixels.width() / ratio, pixels.height() / ratio);
        ++annotationRenders_;
    }
    painter.drawImage(origin + layerOrigin_, layer_);
}

} // namespace tervalin::app
