// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/SymbolDrawings.h"

#include <QPainterPathStroker>
#include <QPolygonF>

#include <initializer_list>

namespace platform::symbols {

namespace {

// In grid units, so it grows and shrinks with the box the symbol is painted in.
constexpr qreal strokeWidth = 2.0;

// Needs at least one point, since the first is read unchecked. The path stays open; callers that
// want a closed shape close it themselves.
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
    // Symbols are painted with a brush and no pen, so a line must first become an area. The
    // simplifying merges overlapping pieces, which the path's odd-even fill could otherwise show
    // as holes where lines cross.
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
    // The radius runs along the middle of the band: radius 9 gives a disc of 10 with a disc of 8
    // cut out.
    return circle(centre, radius + strokeWidth / 2).subtracted(circle(centre, radius - strokeWidth / 2));
}

// The centre of the 24 by 24 grid; y grows downwards.
const QPointF middle(12, 12);

// The points are offsets from the middle, so scaling keeps the check in place. At 0.75 its left
// end moves from (6.5, 12.5) to (7.875, 12.375).
QPainterPath checkLine(qreal scale)
{
    const auto at = [&](qreal x, qreal y) { return middle + QPointF(x, y) * scale; };
    return polyline({at(-5.5, 0.5), at(-1.5, 4.5), at(6, -4)});
}

// `half` is the reach from the middle along each axis: 6 gives diagonals between 6 and 18. The two
// are separate subpaths, so no line joins the end of one to the start of the other.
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
    // The last point listed is not the first, so the left side from (8.5, 11) up to (9.25, 5) is
    // drawn by this close.
    body.closeSubpath();
    QPainterPath needle = stroked(polyline({QPointF(12, 15), QPointF(12, 21)}), 1.75);
    // The parts are made to overlap: the head reaches down to 5.5 while the body starts at 5, and
    // the needle's round cap reaches up into the collar. Uniting them gives one outline without
    // seams, which pinSlash can then cut as a whole.
    return head.united(body).united(needle).simplified();
}

} // namespace

QPainterPath checkmark() { return stroked(checkLine(1.0)); }

QPainterPath checkmarkCircleFill()
{
    // The check is a real hole, so whatever lies behind the symbol shows through it and one colour
    // is enough for the whole symbol.
    return circle(middle, 10).subtracted(stroked(checkLine(0.75)));
}

QPainterPath xmark() { return stroked(crossLines(6)); }

// The smaller reach keeps the cross within the disc: its lines run from 8.25 to 15.75, plus their
// caps.
QPainterPath xmarkCircleFill() { return circle(middle, 10).subtracted(stroked(crossLines(3.75))); }

QPainterPath exclamationmarkTriangleFill()
{
    // A triangle with rounded corners: the outline of a thick stroke around
    // a smaller triangle, filled.
    QPainterPath triangle = polyline({QPointF(12, 4), QPointF(20.5, 19), QPointF(3.5, 19)});
    // Without the close, the left side would get no stroke, and the corner at the top no join.
    triangle.closeSubpath();
    QPainterPathStroker stroker;
    stroker.setWidth(3);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The stroke alone is a band with a hollow middle, so the triangle is added to fill it. Half
    // the width lies outside the triangle: the base at 19 ends at 20.5.
    QPainterPath filled = stroker.createStroke(triangle).united(triangle).simplified();
    QPainterPath mark = stroked(polyline({QPointF(12, 9), QPointF(12, 13.5)}));
    // The line's cap ends at 14.5 and the dot starts at 15.5, so the two do not touch and can
    // simply be added.
    mark.addPath(circle(QPointF(12, 16.75), 1.25));
    return filled.subtracted(mark);
}

QPainterPath infoCircle()
{
    // The dot spans 6.5 to 9 and the stem's cap starts at 10, both well inside the ring's inner
    // radius of 8, so none of the parts overlap.
    QPainterPath path = ring(middle, 9);
    path.addPath(stroked(polyline({QPointF(12, 11), QPointF(12, 16.5)})));
    path.addPath(circle(QPointF(12, 7.75), 1.25));
    return path.simplified();
}

QPainterPath magnifyingGlass()
{
    // The handle starts about 6.4 from the lens's centre, within the ring's band of 5 to 7. Its
    // round cap therefore joins the ring without a gap and without showing inside the lens.
    return ring(QPointF(10.5, 10.5), 6).united(stroked(polyline({QPointF(15, 15), QPointF(20, 20)}), 2.5));
}

QPainterPath plus()
{
    QPainterPath lines = polyline({QPointF(12, 5), QPointF(12, 19)});
    lines.addPath(polyline({QPointF(5, 12), QPointF(19, 12)}));
    // Both bars are stroked in one go, so their crossing is merged into one area.
    return stroked(lines);
}

QPainterPath minus() { return stroked(polyline({QPointF(5, 12), QPointF(19, 12)})); }

// The left and right chevrons mirror each other about x = 12, the up and down ones about y = 12; a
// change to one point needs its mirrored point changed too.
QPainterPath chevronLeft() { return chevron({QPointF(15, 5), QPointF(8, 12), QPointF(15, 19)}); }
QPainterPath chevronRight() { return chevron({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}); }
QPainterPath chevronUp() { return chevron({QPointF(5, 15), QPointF(12, 8), QPointF(19, 15)}); }
QPainterPath chevronDown() { return chevron({QPointF(5, 9), QPointF(12, 16), QPointF(19, 9)}); }

QPainterPath pin() { return pinShape(); }

QPainterPath pinSlash()
{
    // The cut is 4.5 wide and the slash 2, which leaves a gap of 1.25 on each side. The slash has
    // to be united after the cut, or the cut would remove it as well.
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
    // Dashes are measured in stroke widths: with a width of 2 they are 4 units long with gaps of
    // 3.
    stroker.setDashPattern({2.0, 1.5});
    // Round caps would add 1 unit to both ends of each dash and narrow the gaps from 3 to 1.
    stroker.setCapStyle(Qt::FlatCap);
    return stroker.createStroke(outline).simplified();
}

QPainterPath placeholder()
{
    QPainterPath outer;
    outer.addRoundedRect(QRectF(4, 4, 16, 16), 4, 4);
    QPainterPath inner;
    inner.addRoundedRect(QRectF(6, 6, 12, 12), 2.5, 2.5);
    // Cutting a square of 12 out of one of 16 leaves a frame 2 units wide, in the same place as
    // the one in appDashed.
    return outer.subtracted(inner);
}

// The editor's tools.

QPainterPath cursorArrow()
{
    QPainterPath arrow;
    // The first point is repeated at the end, which closes the outline.
    arrow.addPolygon(QPolygonF({QPointF(6, 3), QPointF(6, 19), QPointF(10, 15), QPointF(13, 21), QPointF(15.5, 20),
                                QPointF(12.5, 14), QPointF(18, 14), QPointF(6, 3)}));
    return arrow;
}

QPainterPath arrowUpRight()
{
    QPainterPath path = polyline({QPointF(6, 18), QPointF(18, 6)});
    // The head's corner and the shaft's end are the same point, (18, 6), so the tip stays one
    // piece.
    path.addPath(polyline({QPointF(10, 6), QPointF(18, 6), QPointF(18, 14)}));
    return stroked(path);
}

QPainterPath lineDiagonal() { return stroked(polyline({QPointF(5, 19), QPointF(19, 5)})); }

QPainterPath ruler()
{
    QPainterPath body;
    body.addRoundedRect(QRectF(3, 8, 18, 8), 1.5, 1.5);
    QPainterPath ticks;
    // The ticks start on the body's top edge and merge with its stroke; the middle one goes down
    // to 12.5, the others to 11.
    for (const qreal x : {7.0, 11.0, 15.0})
        ticks.addPath(polyline({QPointF(x, 8), QPointF(x, x == 11.0 ? 12.5 : 11)}));
    return stroked(body).united(stroked(ticks, 1.5));
}

QPainterPath rectangleOutline()
{
    QPainterPath box;
    box.addRoundedRect(QRectF(4, 6, 16, 12), 2, 2);
    // The stroke straddles the rectangle, so the symbol covers 3 to 21 across and 5 to 19 down.
    return stroked(box);
}

QPainterPath circleOutline() { return ring(middle, 8); }

QPainterPath squareFill()
{
    QPainterPath box;
    box.addRoundedRect(QRectF(5, 5, 14, 14), 2.5, 2.5);
    return box;
}

QPainterPath numberCircle()
{
    QPainterPath one = polyline({QPointF(10, 9.5), QPointF(12.5, 7.5), QPointF(12.5, 16.5)});
    return ring(middle, 8.5).united(stroked(one, 1.8));
}

QPainterPath crop()
{
    // Two corners that cross at (7, 7) and (17, 17), each with its ends running past the frame
    // they enclose.
    QPainterPath path = polyline({QPointF(7, 3), QPointF(7, 17), QPointF(21, 17)});
    path.addPath(polyline({QPointF(3, 7), QPointF(17, 7), QPointF(17, 21)}));
    return stroked(path);
}

QPainterPath lineWeight()
{
    QPainterPath thin = polyline({QPointF(4, 6), QPointF(20, 6)});
    QPainterPath medium = polyline({QPointF(4, 12), QPointF(20, 12)});
    // Placed at 18.5 rather than 18 because of its width: it covers 16.75 to 20.25, which keeps it
    // clear of the middle line.
    QPainterPath thick = polyline({QPointF(4, 18.5), QPointF(20, 18.5)});
    return stroked(thin, 1).united(stroked(medium, 2)).united(stroked(thick, 3.5));
}

QPainterPath scribble()
{
    QPainterPath path(QPointF(4, 15));
    path.cubicTo(QPointF(7, 4), QPointF(11, 4), QPointF(10, 12));
    // The control points (11, 4) and (9, 20) lie on one line through (10, 12), at equal distances,
    // so the two curves meet there without a kink.
    path.cubicTo(QPointF(9, 20), QPointF(16, 20), QPointF(20, 8));
    return stroked(path);
}

QPainterPath highlighter()
{
    QPainterPath pen;
    pen.addPolygon(QPolygonF({QPointF(14, 3), QPointF(20, 9), QPointF(11, 18), QPointF(5, 12), QPointF(14, 3)}));
    QPainterPath tip;
    tip.addPolygon(QPolygonF({QPointF(5, 12), QPointF(11, 18), QPointF(8, 21), QPointF(3, 21), QPointF(3, 16),
                              QPointF(5, 12)}));
    // The pen is an outline and the tip is solid; they share the edge from (5, 12) to (11, 18),
    // where uniting them leaves no seam.
    return stroked(pen, 1.8).united(tip);
}

QPainterPath speechBubble()
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(3, 4, 18, 12), 4, 4);
    QPainterPath tail;
    tail.addPolygon(QPolygonF({QPointF(7, 14), QPointF(6, 21), QPointF(13, 14), QPointF(7, 14)}));
    // The tail starts at 14, inside the bubble that ends at 16, so the union hides the joint.
    return bubble.united(tail);
}

} // namespace platform::symbols
