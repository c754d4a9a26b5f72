// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/ScaledImageView.h"

#include <QPainter>
#include <QPainterPath>

namespace tervalin::window_agent {

// Paints an image fitted and centred on a rounded backdrop. Scaling waits for the first paint that
// needs it, and the result is kept in scaled_ until a new image or a resize empties it.
ScaledImageView::ScaledImageView(QColor backdrop, qreal cornerRadius, QWidget* parent)
    : QWidget(parent), backdrop_(backdrop), cornerRadius_(cornerRadius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ScaledImageView::setImage(QImage image)
{
    image_ = std::move(image);
    scaled_ = QPixmap();
    update();
}

void ScaledImageView::resizeEvent(QResizeEvent* event)
{
    scaled_ = QPixmap();
    QWidget::resizeEvent(event);
}

void ScaledImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    painter.fillPath(shape, backdrop_);
    // Without an image the backdrop is the whole picture.
    if (image_.isNull() || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    if (scaled_.isNull()) {
        // Scales to device pixels for sharpness: 154 by 90 at ratio 2 gives a box of 308 by 180.
        // Setting the ratio on the pixmap then brings its drawn size back to widget units.
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        scaled_ = QPixmap::fromImage(image_.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        scaled_.setDevicePixelRatio(ratio);
    }
    const QSizeF shown = scaled_.deviceIndependentSize();
    painter.setClipPath(shape);
    painter.drawPixmap(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), scaled_);
}

} // namespace tervalin::window_agent
