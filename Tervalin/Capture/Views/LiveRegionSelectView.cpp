#include "Tervalin/Capture/Views/LiveRegionSelectView.h"

#include "Tervalin/Capture/LiveRegionOverlays.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tervalin::app {

using vantrel::core::Point;
using vantrel::core::Rect;

namespace {

constexpr double outlineWidth = 2;

QColor accent() { return QColor(0x0a, 0x84, 0xff); }

QFont hintFont()
{
    QFont font;
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    return font;
}

Point pointOf(const QPointF& point) { return {point.x(), point.y()}; }

QRectF qRect(const Rect& rect) { return {rect.minX(), rect.minY(), rect.width(), rect.height()}; }

Rect spanned(Point a, Point b)
{
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y));
}

QPainterPath hintPath(const QRectF& box)
{
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    return path;
}

} // namespace

const QString LiveRegionSelectView::hintText =
    QString::fromUtf8("Drag inside ONE scrollable pane (e.g. the page body) \u00b7 Esc to cancel");

LiveRegionSelectView::LiveRegionSelectView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
}

QRectF LiveRegionSelectView::hintBox() const
{
    const QFontMetricsF metrics(hintFont());
    const double textWidth = metrics.horizontalAdvance(hintText);
    const double textHeight = metrics.height();
    // Near the bottom, centred; 12 % of the height up from the bottom edge
    // (this view's y grows downwards).
    const double left = (width() - textWidth) / 2 - 12;
    const double bottom = height() - 0.12 * height();
    return {left, bottom - (textHeight + 12), textWidth + 24, textHeight + 12};
}

QRegion LiveRegionSelectView::shownRegion() const
{
    if (!selection_)
        return QRegion(hintPath(hintBox()).toFillPolygon().toPolygon());
    // The outline is stroked on the rectangle's edge, half inside, half
    // outside; a pixel more on each side keeps its antialiased rim.
    const QRect outer = qRect(*selection_).toAlignedRect().adjusted(-2, -2, 2, 2);
    const QRect inner = outer.adjusted(4, 4, -4, -4);
    return inner.isValid() ? QRegion(outer).subtracted(QRegion(inner)) : QRegion(outer);
}

void LiveRegionSelectView::reshape()
{
    // The window is cut to what is drawn, so the live screen shows through
    // everywhere else, with or without a compositor.
    if (QWidget* top = window())
        top->setMask(top == this ? shownRegion() : shownRegion().translated(mapTo(top, QPoint(0, 0))));
    update();
}

void LiveRegionSelectView::resizeEvent(QResizeEvent*) { reshape(); }

void LiveRegionSelectView::showEvent(QShowEvent*) { reshape(); }

void LiveRegionSelectView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selection_) {
        painter.setPen(QPen(accent(), outlineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(qRect(*selection_));
        return;
    }
    const QRectF box = hintBox();
    painter.fillPath(hintPath(box), QColor(0, 0, 0, static_cast<int>(std::lround(0.7 * 255))));
    painter.setFont(hintFont());
    painter.setPen(Qt::white);
    painter.drawText(box.adjusted(12, 6, -12, -6), Qt::AlignLeft | Qt::AlignVCenter, hintText);
}

void LiveRegionSelectView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Point point = pointOf(event->position());
    origin_ = point;
    selection_ = Rect(point.x, point.y, 0, 0);
    reshape();
}

void LiveRegionSelectView::mouseMoveEvent(QMouseEvent* event)
{
    if (!origin_)
        return;
    selection_ = spanned(*origin_, pointOf(event->position()));
    reshape();
}

void LiveRegionSelectView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !origin_)
        return;
    selection_ = spanned(*origin_, pointOf(event->position()));
    const Rect chosen = *selection_;
    if (chosen.width() >= LiveRegionOverlays::minimumSide && chosen.height() >= LiveRegionOverlays::minimumSide) {
        if (onSelected)
            onSelected(chosen);
        return;
    }
    if (onCancel)
        onCancel();
}

void LiveRegionSelectView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (onCancel)
            onCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tervalin::app
