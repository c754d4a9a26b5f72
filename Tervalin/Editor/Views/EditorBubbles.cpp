// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/EditorBubbles.h"

#include "Tervalin/Editor/Views/EditorQt.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tervalin::app {

namespace {

// Sizes and paints a short text on a dark rounded shape, in one of two looks. The look picks the
// font, padding and opacity in measuresOf, which both sizeHint and paintEvent read, so the box
// measured for a text fits what is painted in it. A new text resizes the widget at once.
struct Measures {
    double fontSize;
    QFont::Weight weight;
    double padX;
    double padY;
    double opacity;
};

Measures measuresOf(EditorBubble::Look look)
{
    if (look == EditorBubble::Look::tooltip)
        return {11.5, QFont::Medium, 9, 5, 0.85};
    return {12, QFont::DemiBold, 14, 8, 0.78};
}

// Room for the tooltip's shadow around its shape.
constexpr double shadowMargin = 8;

} // namespace

EditorBubble::EditorBubble(Look look, QWidget* parent) : QWidget(parent), look_(look)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    // An explicit hide keeps the bubble from appearing together with its parent; setText does not
    // show it either.
    hide();
}

void EditorBubble::setText(const QString& text)
{
    text_ = text;
    resize(sizeHint());
    update();
}

QFont EditorBubble::textFont() const
{
    const Measures m = measuresOf(look_);
    return editorFont(m.fontSize, m.weight, this);
}

QSize EditorBubble::sizeHint() const
{
    const Measures m = measuresOf(look_);
    const QFontMetricsF metrics(textFont(), this);
    const double margin = look_ == Look::tooltip ? shadowMargin : 0;
    // Rounded up so the text is never cut by a fraction. A tooltip adds 2 × (9 + 8) = 34 to the
    // text's width and 2 × (5 + 8) = 26 to its height.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_) + 2 * (m.padX + margin))),
            static_cast<int>(std::ceil(metrics.height() + 2 * (m.padY + margin)))};
}

void EditorBubble::paintEvent(QPaintEvent*)
{
    const Measures m = measuresOf(look_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double margin = look_ == Look::tooltip ? shadowMargin : 0;
    const QRectF shape = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    // Half the height makes the message's ends full semicircles.
    const double radius = look_ == Look::tooltip ? 6 : shape.height() / 2;
    QPainterPath path;
    path.addRoundedRect(shape, radius, radius);
    if (look_ == Look::tooltip) {
        // A soft shadow two points below the shape.
        for (int ring = 3; ring >= 1; --ring) {
            QPainterPath shadow;
            shadow.addRoundedRect(shape.translated(0, 2).adjusted(-ring, -ring, ring, ring), radius + ring,
                                  radius + ring);
            // The rings overlap, so the shadow darkens towards the shape: about 0.09 at the
            // outermost ring, 0.24 where all three lie. It reaches 3 + 2 = 5 below the shape,
            // within the margin of 8.
            painter.fillPath(shadow, QColor::fromRgbF(0, 0, 0, 0.35 / 4));
        }
    }
    painter.fillPath(path, QColor::fromRgbF(0, 0, 0, m.opacity));
    if (look_ == Look::tooltip) {
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.08), 0.5));
        painter.drawPath(path);
    }
    painter.setPen(Qt::white);
    painter.setFont(textFont());
    painter.drawText(shape, Qt::AlignCenter, text_);
}

} // namespace tervalin::app
