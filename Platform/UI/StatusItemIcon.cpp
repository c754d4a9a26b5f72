// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/StatusItemIcon.h"

#include "Platform/UI/SymbolRegistry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace platform {

namespace {

QPixmap blank(int size)
{
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(static_cast<int>(size * ratio), static_cast<int>(size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

qreal widest(const QStringList& lines, const QFont& font)
{
    const QFontMetricsF metrics(font);
    qreal width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

} // namespace

QPixmap statusSymbolPixmap(const std::string& symbolName, int size, const QColor& color)
{
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    SymbolRegistry::standard().paint(painter, QRectF(0, 0, size, size), symbolName, color);
    return pixmap;
}

QPixmap statusTitlePixmap(const QString& title, int size, const QColor& color)
{
    QPixmap pixmap = blank(size);
    // Trims the ends and turns each run of white space, line breaks included, into one space, so
    // the split below leaves no stray blanks. A title of blanks alone gives the empty square.
    const QString text = title.simplified();
    if (text.isEmpty())
        return pixmap;

    QFont font = QGuiApplication::font();
    font.setWeight(QFont::DemiBold);
    // One line while it stays readable: at least a third of the square high.
    QStringList lines{text};
    // A trial size, used just to choose between one line and two: 10 pixels for a square of 32.
    font.setPixelSize(std::max(1, size / 3));
    if (widest(lines, font) > size) {
        // Text without a space stays on one line and is left to the shrinking below.
        const qsizetype space = text.indexOf(QLatin1Char(' '));
        if (space > 0)
            lines = {text.left(space), text.mid(space + 1)};
    }
    // The starting size leaves room for line spacing: in a square of 32, one line starts at 14
    // pixels and two at 13.
    int pixelSize = std::max(1, static_cast<int>(size / (lines.size() == 1 ? 2.2 : 2.4)));
    font.setPixelSize(pixelSize);
    // Stops at 4 pixels even if the text is still too wide, so the loop ends for a title of any
    // length.
    while (pixelSize > 4 && widest(lines, font) > size) {
        font.setPixelSize(--pixelSize);
    }

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    const qreal lineHeight = QFontMetricsF(font).height();
    const qreal top = (size - lineHeight * static_cast<qreal>(lines.size())) / 2;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRectF box(0, top + lineHeight * static_cast<qreal>(i), size, lineHeight);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, lines[i]);
    }
    return pixmap;
}

} // namespace platform
