// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/Views/TrayCard.h"

#include "VantrelDesign/Appearance.h"

#include <QPainter>
#include <QPainterPath>

namespace tervalin::app {

using vantrel::design::appearanceOf;
using vantrel::design::resolve;

// Draws the card shape for both widgets below, which differ in what they do with clicks and not in
// how they look. Each keeps a style, repaints when setStyle brings a different one, and passes
// itself to paintTrayCard so the colours resolve against its own appearance.
void paintTrayCard(QPainter& painter, const QRectF& bounds, const TrayCardStyle& style, const QWidget& widget)
{
    const auto appearance = appearanceOf(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so half its width would fall outside the bounds and be
    // clipped. A stroke of 0.8 moves the shape in by 0.4 on each side.
    const double inset = style.strokeWidth / 2;
    const QRectF shape = bounds.adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(shape, style.cornerRadius, style.cornerRadius);
    painter.fillPath(path, resolve(style.fill, appearance));
    // Qt draws a pen of width 0 as a one-pixel line, so no outline has to mean no drawing.
    if (style.strokeWidth > 0) {
        painter.setPen(QPen(resolve(style.stroke, appearance), style.strokeWidth));
        painter.drawPath(path);
    }
}

TrayCard::TrayCard(TrayCardStyle style, QWidget* parent) : QWidget(parent), style_(style) {}

void TrayCard::setStyle(const TrayCardStyle& style)
{
    if (style == style_)
        return;
    style_ = style;
    update();
}

void TrayCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTrayCard(painter, QRectF(rect()), style_, *this);
}

TrayCardButton::TrayCardButton(TrayCardStyle style, QWidget* parent) : QAbstractButton(parent), style_(style)
{
    setCursor(Qt::PointingHandCursor);
}

void TrayCardButton::setStyle(const TrayCardStyle& style)
{
    if (style == style_)
        return;
    style_ = style;
    update();
}

void TrayCardButton::passClicksThrough()
{
    // The search is recursive and marks the descendants present at the time of the call.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TrayCardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TrayCardStyle shown = style_;
    // While pressed, a copy of the style gets double the fill opacity, 0.05 becoming 0.1, capped
    // at 1; style_ itself stays as set.
    if (isDown())
        shown.fill.opacity = std::min(1.0, shown.fill.opacity * 2);
    paintTrayCard(painter, QRectF(rect()), shown, *this);
}

} // namespace tervalin::app
