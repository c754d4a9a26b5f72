// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorImage.h"
#include "Tervalin/Editor/Views/EditorQt.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <vector>

namespace tervalin::app::testing {

// Text for the recogniser to read: DejaVu Sans at 24 pixels, black, one
// line each, 50 pixels apart.
inline EditorImage textImage(int width, int height, const std::vector<QString>& lines, QColor background = Qt::white)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    painter.setFont(font);
    painter.setPen(Qt::black);
    int y = 40;
    for (const QString& line : lines) {
        painter.drawText(20, y, line);
        y += 50;
    }
    painter.end();
    return editorImage(image);
}

} // namespace tervalin::app::testing
