// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/Views/QRCodeImage.h"

#include "Platform/Media/QRCode.h"

#include <QPainter>

namespace tervalin::app {

// Paints the dark modules of a QR code over a white square and leaves the light ones alone. With
// no code, or a size of zero or less, it returns a null image before any painting starts.
QImage makeQRCodeImage(std::string_view text, int pixels)
{
    const auto code = platform::makeQRCode(text);
    if (!code || pixels <= 0)
        return {};
    QImage image(pixels, pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int width = code->width;
    // Module edges on whole pixels, so every module stays a hard square.
    const auto edge = [pixels, width](int index) { return index * pixels / width; };
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            // Neighbours share an edge, so rounding leaves no gaps: with 21 modules on 380 pixels,
            // module 0 covers 0 to 17 and module 10 covers 180 to 198, one pixel wider.
            if (code->at(x, y))
                painter.fillRect(QRect(QPoint(edge(x), edge(y)), QPoint(edge(x + 1) - 1, edge(y + 1) - 1)), Qt::black);
        }
    }
    return image;
}

} // namespace tervalin::app
