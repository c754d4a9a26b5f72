// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/EmojiImage.h"

#include "Tervalin/Editor/Views/EditorQt.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace tervalin::app {

namespace {

// Measures the emoji as text against a one-pixel probe image, then draws it into a transparent
// bitmap of that size plus a margin. The layout and the painting share one font, so the measured
// box and the drawn glyph agree.
constexpr double marginShare = 0.14;

} // namespace

std::optional<EditorImage> emojiImage(const std::string& emoji, double fontSize)
{
    const QString text = QString::fromStdString(emoji);
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFont font = editorFont(fontSize, QFont::Normal, &probe);
    const QFontMetricsF metrics(font, &probe);
    const double width = metrics.horizontalAdvance(text);
    const double height = metrics.height();
    if (width <= 1 || height <= 1)
        return std::nullopt;
    const double pad = marginShare * fontSize;
    // Rounded up so that a fractional size doesn't cut the glyph: at font size 50 the pad is 7,
    // and text measuring 60.2 × 58 gives a picture of 75 × 72.
    QImage picture(static_cast<int>(std::ceil(width + 2 * pad)), static_cast<int>(std::ceil(height + 2 * pad)),
                   QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return std::nullopt;
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(font);
    painter.drawText(QRectF(pad, pad, width, height), Qt::AlignLeft | Qt::AlignTop, text);
    // The painter lets go of the picture before it is handed on.
    painter.end();
    return editorImage(picture);
}

} // namespace tervalin::app
