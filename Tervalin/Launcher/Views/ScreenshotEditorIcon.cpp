// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/Views/ScreenshotEditorIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>

namespace tervalin::app {

namespace {

// Paints the editor's taskbar icon as vector shapes and keeps the finished images in a map, one
// for each size asked for. A request is looked up by size first, and only a size not seen before
// is drawn. The shapes are laid out as fractions of that size, so their proportions hold from one
// size to the next.
QColor rgb(double red, double green, double blue, double alpha = 1)
{
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                            static_cast<float>(alpha));
}

// Drawn in the image's own coordinates, which grow downwards: "top" below
// is the image's top edge.
QImage draw(double s)
{
    // A fractional size is rounded up so that nothing is cut off: 22.5 gives a 23-pixel image,
    // with the shapes still laid out for 22.5. The lower bound of 1 keeps the image valid for a
    // size of 0.
    const int pixels = std::max(1, static_cast<int>(std::ceil(s)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // At size 100 the square runs from 6 to 94, 88 wide with a corner radius of 24.64.
    const QRectF square = QRectF(0, 0, s, s).adjusted(0.06 * s, 0.06 * s, -0.06 * s, -0.06 * s);
    const double radius = 0.28 * square.width();
    QPainterPath body;
    body.addRoundedRect(square, radius, radius);
    QLinearGradient fill(square.topLeft(), square.bottomLeft());
    fill.setColorAt(0, rgb(0.16, 0.19, 0.29));
    fill.setColorAt(1, rgb(0.09, 0.11, 0.18));
    painter.fillPath(body, fill);
    painter.strokePath(body, QPen(rgb(1, 1, 1, 0.06), std::max(0.012 * s, 1.0)));

    // At size 100 the inset is 21.12, so the frame is 45.76 wide and each bracket arm about 13.7
    // long.
    const QRectF frame = square.adjusted(0.24 * square.width(), 0.24 * square.height(), -0.24 * square.width(),
                                         -0.24 * square.height());
    const double arm = 0.3 * frame.width();
    const QColor blue = rgb(0.49, 0.63, 0.96);
    QPainterPath brackets;
    const auto corner = [&brackets](QPointF from, QPointF at, QPointF to) {
        brackets.moveTo(from);
        brackets.lineTo(at);
        brackets.lineTo(to);
    };
    const double l = frame.left(), r = frame.right(), t = frame.top(), b = frame.bottom();
    corner({l, t + arm}, {l, t}, {l + arm, t});
    corner({r - arm, t}, {r, t}, {r, t + arm});
    corner({l, b - arm}, {l, b}, {l + arm, b});
    corner({r - arm, b}, {r, b}, {r, b - arm});
    painter.strokePath(brackets, QPen(blue, 0.052 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    const double ring = 0.23 * frame.width();
    painter.setPen(QPen(blue, 0.052 * s));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(frame.center(), ring, ring);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawEllipse(frame.center(), 0.42 * ring, 0.42 * ring);
    return image;
}

} // namespace

const QImage& screenshotEditorIcon(double size)
{
    // The map's nodes do not move when others are added, so references handed out earlier stay
    // valid as new sizes arrive.
    static std::map<double, QImage> drawn;
    auto found = drawn.find(size);
    if (found == drawn.end())
        found = drawn.emplace(size, draw(size)).first;
    return found->second;
}

} // namespace tervalin::app
