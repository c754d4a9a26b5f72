// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/TaskbarStripButtons.h"

#include "Tervalin/Taskbar/Views/TaskbarContextMenu.h"

#include "Platform/UI/SymbolRegistry.h"
#include "VantrelDesign/Appearance.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tervalin::app {

using vantrel::design::SemanticStyle;

namespace {

// The given opacity multiplies the style's own alpha.
QColor primary(const QWidget& widget, double opacity)
{
    QColor color = vantrel::design::semanticColor(SemanticStyle::primary, vantrel::design::appearanceOf(widget));
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

} // namespace

TaskbarStartButton::TaskbarStartButton(QImage icon, QWidget* parent) : QAbstractButton(parent), icon_(std::move(icon))
{
    setFixedSize(40, 40);
    // A click on the strip leaves the keyboard focus where it is.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Open Tervalin Launcher"));
    setAccessibleName(QStringLiteral("Open Tervalin Launcher"));
}

void TaskbarStartButton::paintEvent(QPaintEvent*)
{
    if (icon_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Keeps the icon's proportions: one of 64 x 32 is drawn 34 x 17, at 3 from the left and 11.5
    // from the top.
    const QSizeF fitted = QSizeF(icon_.size()).scaled(QSizeF(34, 34), Qt::KeepAspectRatio);
    painter.drawImage(QRectF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                             fitted.height()),
                      icon_);
}

void TaskbarStartButton::contextMenuEvent(QContextMenuEvent* event) { popUpTaskbarMenu(menu, this, event); }

// The wide form's text also serves as its accessible name; the compact form has no text and needs
// one set. The animation drives `hoverProgress_`, from which fill and outline take their opacities
// at each repaint.
TaskbarSearchButton::TaskbarSearchButton(bool compact, QWidget* parent)
    : QAbstractButton(parent), compact_(compact), hoverAnimation_(new QVariantAnimation(this))
{
    setFixedSize(compact ? QSize(40, 36) : QSize(168, 36));
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Search apps and settings"));
    if (compact)
        setAccessibleName(QStringLiteral("Search apps and settings"));
    else
        setText(QStringLiteral("Search"));
    hoverAnimation_->setDuration(120);
    hoverAnimation_->setEasingCurve(QEasingCurve::OutQuad);
    connect(hoverAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        hoverProgress_ = value.toDouble();
        update();
    });
}

// The compact form paints no hover, so it never starts the animation and isHovered() stays false
// there.
void TaskbarSearchButton::setHovered(bool hovered)
{
    if (compact_ || hovered_ == hovered)
        return;
    hovered_ = hovered;
    hoverAnimation_->stop();
    // Starts from the present progress, so leaving halfway through fades from 0.5 to 0 without a
    // jump to full brightness.
    hoverAnimation_->setStartValue(hoverProgress_);
    hoverAnimation_->setEndValue(hovered ? 1.0 : 0.0);
    hoverAnimation_->start();
}

void TaskbarSearchButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void TaskbarSearchButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void TaskbarSearchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const platform::SymbolRegistry& symbols = platform::SymbolRegistry::standard();
    if (compact_) {
        symbols.paint(painter, QRectF((width() - 17) / 2.0, (height() - 17) / 2.0, 17, 17), "magnifyingglass",
                      primary(*this, 1));
        return;
    }
    // Half the 0.8 outline's width, so the whole stroke stays inside the widget.
    const QRectF pill = QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4);
    QPainterPath shape;
    // The pill is 35.2 high, so a radius of 18 exceeds half of it; Qt limits it to that half,
    // which makes the ends fully round.
    shape.addRoundedRect(pill, 18, 18);
    painter.fillPath(shape, primary(*this, fillOpacity()));
    painter.setPen(QPen(primary(*this, outlineOpacity()), 0.8));
    painter.drawPath(shape);

    symbols.paint(painter, QRectF(12, (height() - 13) / 2.0, 13, 13), "magnifyingglass", primary(*this, 0.65));
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(primary(*this, 0.78));
    // The text begins at 33: 12 of margin, 13 of glass and 8 of gap. With 10 left free at the
    // right, 125 of the 168 remain for it.
    painter.drawText(QRectF(12 + 13 + 8, 0, width() - 33 - 10, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// The clock view is a child that lets mouse events through, so the button receives the clicks on
// it. The button takes its size from the view, which has already fixed it for the chosen form.
TaskbarClockButton::TaskbarClockButton(bool compact, TaskbarClockView::Clock clock, QWidget* parent)
    : QAbstractButton(parent), clock_(new TaskbarClockView(compact, this, std::move(clock)))
{
    setFixedSize(clock_->size());
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Open calendar and quick actions"));
}

// QAbstractButton leaves this pure virtual, so it has to exist; the child view paints the texts
// itself.
void TaskbarClockButton::paintEvent(QPaintEvent*) {}

} // namespace tervalin::app
