// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/ShellArtwork.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace tervalin::app {

namespace {

// Draws or loads the application's pictures and hands them out as images, icons or PNG bytes.
// applicationIcon finds the source picture, which windowIcon and trayIconPng can then scale for
// their uses, while the divider mark and the task manager's icon are painted from shapes alone.
// The functions share no state, and the PNG ones all finish through pngOf.
std::string pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

QImage iconImage(const QIcon& icon)
{
    return icon.isNull() ? QImage() : icon.pixmap(256, 256).toImage();
}

} // namespace

QImage applicationIcon()
{
    // Our own icon, compiled in, so that a build tree and an installation
    // whose icon theme lacks it show it alike; the theme's as a fallback.
    for (const QIcon& icon : {QIcon(QStringLiteral(":/tervalin/com.caldremon.tervalin.svg")),
                              QIcon::fromTheme(QStringLiteral("com.caldremon.tervalin")), QGuiApplication::windowIcon(),
                              QIcon::fromTheme(QStringLiteral("application-x-executable"))}) {
        // The test is on the rendered image, since an icon made from a file name is not null even
        // when the file cannot be loaded.
        if (QImage image = iconImage(icon); !image.isNull())
            return image;
    }
    return {};
}

QIcon windowIcon(const QImage& icon)
{
    QIcon sizes;
    if (icon.isNull())
        return sizes;
    for (const int pixels : {16, 24, 32, 48, 64}) {
        QImage scaled = icon.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // A picture marked with a ratio of 2 would count as half its size; with 1.0 the 32 pixel
        // entry counts as 32.
        scaled.setDevicePixelRatio(1.0);
        sizes.addPixmap(QPixmap::fromImage(scaled));
    }
    return sizes;
}

std::string trayIconPng(const QImage& icon, int pixels)
{
    QImage square(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    // Without an icon the result is still a valid PNG of the asked size, fully transparent.
    if (!icon.isNull()) {
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, pixels, pixels), icon);
    }
    return pngOf(square);
}

std::string dividerMarkPng(int scale, const QColor& color)
{
    QImage mark(8 * scale, 16 * scale, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The bar is centred: 3.25 plus half of 1.5 is 4, the middle of the 8 wide grid. The radius is
    // half the width, so the ends are round.
    painter.drawRoundedRect(QRectF(3.25, 1, 1.5, 14), 0.75, 0.75);
    // Painting must end before the image is encoded.
    painter.end();
    return pngOf(mark);
}

QImage taskManagerIconImage(qreal devicePixelRatio)
{
    // A ratio of 1.5 gives 96 pixels, while the painter goes on working in 64 points.
    const int pixels = static_cast<int>(64 * devicePixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn bottom up, as the picture was laid out: y grows upwards.
    painter.translate(0, 64);
    // With the shift by 64, a point at y 14 lands 50 below the top edge.
    painter.scale(1, -1);

    const QRectF card(4, 4, 56, 56);
    // After the flip top() is the lower edge on screen, so the darker colour lies at the bottom.
    QLinearGradient gradient(card.center().x(), card.top(), card.center().x(), card.bottom());
    gradient.setColorAt(0, QColor::fromRgbF(0.06f, 0.06f, 0.06f));
    gradient.setColorAt(1, QColor::fromRgbF(0.17f, 0.17f, 0.17f));
    QPainterPath rounded;
    rounded.addRoundedRect(card, 14, 14);
    painter.fillPath(rounded, gradient);
    painter.setPen(QPen(QColor::fromRgbF(0.3f, 0.55f, 0.98f, 0.55f), 1.5));
    painter.drawPath(rounded);

    struct Bar {
        double x;
        double height;
        QColor color;
    };
    // Bars are 7 wide and start 11 apart, leaving gaps of 4. The tallest reaches 16 + 38 = 54,
    // inside the card's edge at 60.
    const std::array<Bar, 4> bars{{{12, 14, QColor::fromRgbF(0.2f, 0.72f, 0.46f)},
                                   {23, 22, QColor::fromRgbF(0.45f, 0.74f, 0.32f)},
                                   {34, 30, QColor::fromRgbF(0.95f, 0.7f, 0.2f)},
                                   {45, 38, QColor::fromRgbF(0.93f, 0.42f, 0.3f)}}};
    painter.setPen(Qt::NoPen);
    for (const Bar& bar : bars) {
        painter.setBrush(bar.color);
        painter.drawRoundedRect(QRectF(bar.x, 16, 7, bar.height), 2, 2);
    }
    // The line covers 13.25 to 14.75, just clear of the bars' feet at 16.
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.5f), 1.5));
    painter.drawLine(QPointF(10, 14), QPointF(54, 14));
    return image;
}

} // namespace tervalin::app
