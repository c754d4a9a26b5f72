// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/LiveRegionSelectView.h"

#include "Tervalin/Capture/LiveRegionOverlays.h"
#include "Tervalin/Capture/Views/CaptureOverlayStyle.h"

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

// Lets the user drag out a rectangle and reports the result through two callbacks. Mouse events
// arrive either at the view's own handlers or, through the event filter, from the window around
// it; both routes end in the same press, drag and release steps. Those steps keep the drag's start
// and the current rectangle, from which the window mask and the painting are both derived. Mask
// and painting have to agree, since whatever falls outside the mask is not visible.
constexpr double outlineWidth = 2;

// A drag may go in any direction: from (100, 80) to (40, 120) gives origin (40, 80) and size 60 ×
// 40.
Rect spanned(Point a, Point b)
{
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y));
}

// Used for both the mask and the fill, so the window's cut follows the painted box.
QPainterPath hintPath(const QRectF& box)
{
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    return path;
}

} // namespace

// The text's width sets the width of the hint box. The escape must be encoded as UTF-8 by the
// compiler, because the bytes are read back as UTF-8.
const QString LiveRegionSelectView::hintText =
    QString::fromUtf8("Drag inside ONE scrollable pane (e.g. the page body) \u00b7 Esc to cancel");

LiveRegionSelectView::LiveRegionSelectView(QWidget* parent) : QWidget(parent)
{
    // Without a focus policy that takes the keyboard, Escape could not reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
}

// The text gets 12 on each side and 6 above and below. In a 1000 × 800 view with text of 400 × 20,
// the box starts at (288, 672) and measures 424 × 32.
QRectF LiveRegionSelectView::hintBox() const
{
    const QFontMetricsF metrics(overlayHintFont());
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
    const QRect outer = overlayQRect(*selection_).toAlignedRect().adjusted(-2, -2, 2, 2);
    // The frame is 4 wide: a 50 × 40 selection at (100, 100) gives an outer rectangle of 54 × 44
    // at (98, 98) and a hole of 46 × 36 at (102, 102). With a side of 4 or less there is no hole,
    // so a fresh press shows a 4 × 4 spot.
    const QRect inner = outer.adjusted(4, 4, -4, -4);
    return inner.isValid() ? QRegion(outer).subtracted(QRegion(inner)) : QRegion(outer);
}

// As a child, the view has to move its region into the window's coordinates, which is what a mask
// is measured in.
void LiveRegionSelectView::reshape()
{
    // The window is cut to what is drawn, so the live screen shows through
    // everywhere else, with or without a compositor.
    if (QWidget* top = window())
        top->setMask(top == this ? shownRegion() : shownRegion().translated(mapTo(top, QPoint(0, 0))));
    update();
}

// The hint box is placed from the view's size, so the mask has to be cut anew.
void LiveRegionSelectView::resizeEvent(QResizeEvent*) { reshape(); }

void LiveRegionSelectView::showEvent(QShowEvent*)
{
    // Outside the window's cut-down shape Qt hands the mouse to the window
    // itself, not to this view: the view takes it from there.
    if (QWidget* top = window(); top != this)
        top->installEventFilter(this);
    reshape();
}

// Takes the three mouse events from the window and lets the rest through. Presses and releases of
// other buttons are swallowed too, without effect on the drag.
bool LiveRegionSelectView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window())
        return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The event's position is relative to the window, while the selection is kept in view points.
    const QPointF point = mapFrom(window(), mouse->position());
    if (type == QEvent::MouseMove)
        dragged(point);
    else if (mouse->button() == Qt::LeftButton)
        (type == QEvent::MouseButtonPress ? pressed(point) : released(point));
    return true;
}

void LiveRegionSelectView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selection_) {
        painter.setPen(QPen(captureAccent(), outlineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(overlayQRect(*selection_));
        return;
    }
    const QRectF box = hintBox();
    painter.fillPath(hintPath(box), QColor(0, 0, 0, static_cast<int>(std::lround(0.7 * 255))));
    painter.setFont(overlayHintFont());
    painter.setPen(Qt::white);
    // The insets undo the padding that hintBox added around the text.
    painter.drawText(box.adjusted(12, 6, -12, -6), Qt::AlignLeft | Qt::AlignVCenter, hintText);
}

void LiveRegionSelectView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed(event->position());
}

void LiveRegionSelectView::mouseMoveEvent(QMouseEvent* event) { dragged(event->position()); }

void LiveRegionSelectView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        released(event->position());
}

// Starts with an empty rectangle at the pointer, which replaces the hint by the outline at once. A
// new press overwrites an earlier start.
void LiveRegionSelectView::pressed(QPointF at)
{
    const Point point = overlayPoint(at);
    origin_ = point;
    selection_ = Rect(point.x, point.y, 0, 0);
    reshape();
}

void LiveRegionSelectView::dragged(QPointF at)
{
    if (!origin_)
        return;
    selection_ = spanned(*origin_, overlayPoint(at));
    reshape();
}

void LiveRegionSelectView::released(QPointF at)
{
    // A release with no press before it neither selects nor cancels.
    if (!origin_)
        return;
    selection_ = spanned(*origin_, overlayPoint(at));
    const Rect chosen = *selection_;
    // Both sides must reach the minimum, so a long but very thin drag cancels.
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
