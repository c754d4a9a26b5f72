#include "Platform/UI/SymbolDrawings.h"

#include <QPainterPathStroker>
#include <QPolygonF>

#include <initializer_list>

namespace platform::symbols {

namespace {

constexpr qreal strokeWidth = 2.0;

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    auto point = points.begin();
    path.moveTo(*point);
    for (++point; point != points.end(); ++point)
        path.lineTo(*point);
    return path;
}

// The outline of a line drawn with round caps and joins.
QPainterPath stroked(const QPainterPath& line, qreal width = strokeWidth)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line).simplified();
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath ring(QPointF centre, qreal radius)
{
    return circle(centre, radius + strokeWidth / 2).subtracted(circle(centre, radius - strokeWidth / 2));
}

const QPointF middle(12, 12);

QPainterPath checkLine(qreal scale)
{
    const auto at = [&](qreal x, qreal y) { return middle + QPointF(x, y) * scale; };
    return polyline({at(-5.5, 0.5), at(-1.5, 4.5), at(6, -4)});
}

QPainterPath crossLines(qreal half)
{
    QPainterPath path = polyline({middle + QPointF(-half, -half), middle + QPointF(half, half)});
    path.addPath(polyline({middle + QPointF(half, -half), middle + QPointF(-half, half)}));
    return path;
}

QPainterPath chevron(std::initializer_list<QPointF> points) { return stroked(polyline(points)); }

QPainterPath pinShape()
{
    // A push pin standing upright: a head, a flared collar and a needle.
    QPainterPath head;
    head.addRoundedRect(QRectF(8, 3, 8, 2.5), 1.25, 1.25);
    QPainterPath body;
    body.addPolygon(QPolygonF({QPointF(9.25, 5), QPointF(14.75, 5), QPointF(15.5, 11), QPointF(18, 13.5),
                               QPointF(18, 15), QPointF(6, 15), QPointF(6, 13.5), QPointF(8.5, 11)}));
    body.closeSubpath();
    QPainterPath needle = stroked(polyline({QPointF(12, 15), QPointF(12, 21)}), 1.75);
    return head.united(body).united(needle).simplified();
}

} // namespace

QPainterPath checkmark() { return stroked(checkLine(1.0)); }

QPainterPath checkmarkCircleFill()
{
    return circle(middle, 10).subtracted(stroked(checkLine(0.75)));
}

QPainterPath xmark() { return stroked(crossLines(6)); }

QPainterPath xmarkCircleFill() { return circle(middle, 10).subtracted(stroked(crossLines(3.75))); }

QPainterPath exclamationmarkTriangleFill()
{
    // A triangle with rounded corners: the outline of a thick stroke around
    // a smaller triangle, filled.
    QPainterPath triangle = polyline({QPointF(12, 4), QPointF(20.5, 19), QPointF(3.5, 19)});
    triangle.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(3);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath filled = stroker.createStroke(triangle).united(triangle).simplified();
    QPainterPath mark = stroked(polyline({QPointF(12, 9), QPointF(12, 13.5)}));
    mark.addPath(circle(QPointF(12, 16.75), 1.25));
    return filled.subtracted(mark);
}

QPainterPath infoCircle()
{
    QPainterPath path = ring(middle, 9);
    path.addPath(stroked(polyline({QPointF(12, 11), QPointF(12, 16.5)})));
    path.addPath(circle(QPointF(12, 7.75), 1.25));
    return path.simplified();
}

QPainterPath magnifyingGlass()
{
    return ring(QPointF(10.5, 10.5), 6).united(stroked(polyline({QPointF(15, 15), QPointF(20, 20)}), 2.5));
}

QPainterPath plus()
{
    QPainterPath lines = polyline({QPointF(12, 5), QPointF(12, 19)});
    lines.addPath(polyline({QPointF(5, 12), QPointF(19, 12)}));
    return stroked(lines);
}

QPainterPath minus() { return stroked(polyline({QPointF(5, 12), QPointF(19, 12)})); }

QPainterPath chevronLeft() { return chevron({QPointF(15, 5), QPointF(8, 12), QPointF(15, 19)}); }
QPainterPath chevronRight() { return chevron({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}); }
QPainterPath chevronUp() { return chevron({QPointF(5, 15), QPointF(12, 8), QPointF(19, 15)}); }
QPainterPath chevronDown() { return chevron({QPointF(5, 9), QPointF(12, 16), QPointF(19, 9)}); }

QPainterPath pin() { return pinShape(); }

QPainterPath pinSlash()
{
    const QPainterPath slash = polyline({QPointF(4, 3), QPointF(20, 21)});
    // A gap on both sides of the slash keeps it apart from the pin.
    return pinShape().subtracted(stroked(slash, 4.5)).united(stroked(slash));
}

QPainterPath appDashed()
{
    // A rounded square outline broken into dashes.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(4, 4, 16, 16), 4, 4);
    QPainterPathStroker stroker;
    stroker.setWidth(strokeWidth);
    stroker.setDashPattern({2.0, 1.5});
    stroker.setCapStyle(Qt::FlatCap);
    return stroker.createStroke(outline).simplified();
}

QPainterPath placeholder()
{
    QPainterPath outer;
    outer.addRoundedRect(QRectF(4, 4, 16, 16), 4, 4);
    QPainterPath inner;
    inner.addRoundedRect(QRectF(6, 6, 12, 12), 2.5, 2.5);
    return outer.subtracted(inner);
}

} // namespace platform::symbols
