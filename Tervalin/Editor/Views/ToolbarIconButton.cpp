// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/ToolbarIconButton.h"

#include "Tervalin/Editor/EditorTooltipModel.h"

#include "Platform/UI/SymbolRegistry.h"

#include <QPainter>
#include <QPainterPath>

namespace tervalin::app {

namespace {

// Draws a toolbar button and drives its hover text. Pointer events and disabling both go through
// hover(), which settles the hover flag, asks for a repaint and shows or hides the shared tooltip.
// Painting then reads only the active, hover and enabled states, so a change to one of them has to
// be followed by update().
constexpr double cornerRadius = 7;
constexpr double symbolSize = 17;
constexpr double disabledOpacity = 0.3;
constexpr double normalOpacity = 0.82;
constexpr double hoverOpacity = 0.1;

} // namespace

ToolbarIconButton::ToolbarIconButton(std::string symbol, QString help, EditorTooltipModel* tooltip, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)), help_(std::move(help)), tooltip_(tooltip)
{
    setFixedSize(faceWidth, faceHeight);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(help_);
    if (!tooltip_)
        setToolTip(help_);
}

void ToolbarIconButton::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    update();
}

void ToolbarIconButton::setDisabled(bool disabled)
{
    if (isEnabled() == !disabled)
        return;
    setEnabled(!disabled);
    // The pointer may still be over the button, so the tint and the tooltip are taken away now
    // instead of at the next leave event.
    if (disabled && hovering_)
        hover(false);
    update();
}

double ToolbarIconButton::centreX() const { return mapTo(window(), QPointF(width() / 2.0, 0)).x(); }

void ToolbarIconButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    hover(true);
}

void ToolbarIconButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    hover(false);
}

void ToolbarIconButton::hover(bool inside)
{
    // A disabled button never counts as hovered, so entering it hides the tooltip instead of
    // showing one.
    hovering_ = inside && isEnabled();
    update();
    if (!tooltip_)
        return;
    if (hovering_ && !help_.isEmpty())
        tooltip_->show(help_.toStdString(), centreX());
    else
        tooltip_->hide();
}

void ToolbarIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().windowText().color();
    QColor background = Qt::transparent;
    // Active outranks hovered: an active button shows no hover tint.
    if (active_) {
        background = palette().highlight().color();
    } else if (hovering_) {
        background = primary;
        background.setAlphaF(hoverOpacity);
    }
    if (background.alpha() > 0) {
        QPainterPath face;
        face.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(face, background);
    }
    QColor foreground = primary;
    // Disabled is tested first, so a button both active and disabled keeps the highlight but gets
    // the faded symbol, not the white one.
    if (!isEnabled())
        foreground.setAlphaF(disabledOpacity);
    else if (active_)
        foreground = Qt::white;
    else
        foreground.setAlphaF(normalOpacity);
    // Centres the symbol: (30 − 17) / 2 = 6.5 from the left and (28 − 17) / 2 = 5.5 from the top.
    const QRectF box((width() - symbolSize) / 2, (height() - symbolSize) / 2, symbolSize, symbolSize);
    platform::SymbolRegistry::standard().paint(painter, box, symbol_, foreground);
}

} // namespace tervalin::app
