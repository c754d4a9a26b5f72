// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/WindowBackground.h"

#include "Platform/UI/MemoryReadying.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace platform {

WindowBackground::WindowBackground(QWidget& window) : window_(window)
{
    window_.setAttribute(Qt::WA_OpaquePaintEvent);
}

void WindowBackground::paint(QPainter& painter, const QRegion& region)
{
    // The device the paint goes into: the window's buffer when the window
    // is drawn on screen, a picture of its own when it is grabbed. Either is
    // valid while the painter is active.
    QPaintDevice* device = painter.paintEngine() != nullptr ? painter.paintEngine()->paintDevice() : nullptr;
    if (device != nullptr && device->devType() == QInternal::Image) {
        auto* image = static_cast<QImage*>(device);
        const uchar* bits = image->constBits();
        if (bits != nullptr && (bits != readied_ || image->sizeInBytes() != readiedBytes_)) {
            readied_ = bits;
            readiedBytes_ = image->sizeInBytes();
            // Never written through: only the pages are readied.
            readyForWriting(const_cast<uchar*>(bits), static_cast<std::size_t>(readiedBytes_));
        }
    }

    // As the toolkit paints the background of a window: its Window brush
    // copied in, alpha and all, then its own role's brush when it fills
    // its background itself.
    const QBrush autoFill = window_.palette().brush(window_.backgroundRole());
    painter.save();
    if (!(window_.autoFillBackground() && autoFill.isOpaque())) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : region)
            painter.fillRect(rect, window_.palette().brush(QPalette::Window));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (window_.autoFillBackground()) {
        for (const QRect& rect : region)
            painter.fillRect(rect, autoFill);
    }
    painter.restore();
}

} // namespace platform
