// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/SnapAssistCard.h"

#include "TervalinWindowAgent/Views/ElidedLabel.h"
#include "TervalinWindowAgent/Views/ScaledImageView.h"

#include "Platform/UI/SystemColors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tervalin::window_agent {

using platform::SystemColor;
using platform::systemColor;

namespace {

// Builds a clickable card from an image area, an icon laid over it and a title, and paints the
// card's own rounded body behind them. The contents are set once in the constructor; later changes
// go through the child views that the accessors hand out. A press runs the handler straight away.
constexpr qreal cornerRadius = 10;
constexpr qreal borderWidth = 0.5;
constexpr int margin = 7;
constexpr int previewHeight = 90;
constexpr int iconSide = 26;
constexpr int iconPixels = 64;

} // namespace

SnapAssistCard::SnapAssistCard(const QString& title, const QIcon& icon, const QImage& preview,
                               std::function<void()> handler, QWidget* parent)
    : QWidget(parent)
    , handler_(std::move(handler))
    , previewImageView_(new ScaledImageView(QColor::fromRgbF(0, 0, 0, 0.18f), 8))
    , iconView_(new ScaledImageView(systemColor(SystemColor::controlAccent, 1, palette()), 6))
    , titleLabel_(new ElidedLabel(title))
{
    // Of the 132 in height, three margins of 7 and the preview's 90 leave 21 for the title.
    setFixedSize(cardWidth, cardHeight);

    previewImageView_->setImage(preview);
    previewImageView_->setFixedHeight(previewHeight);
    // With no icon the view gets a null image and shows only its accent backdrop.
    iconView_->setImage(icon.isNull() ? QImage() : icon.pixmap(iconPixels).toImage());
    // The icon is a child of the preview, outside the layout, so it is drawn over the thumbnail
    // and placed in the preview's coordinates: x 7, y 90 - 7 - 26 = 57.
    iconView_->setParent(previewImageView_);
    iconView_->setGeometry(margin, previewHeight - margin - iconSide, iconSide, iconSide);

    QFont font = QApplication::font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    titleLabel_->setFont(font);
    titleLabel_->setTextColor(systemColor(SystemColor::label, 1, palette()));
    titleLabel_->setHorizontalAlignment(Qt::AlignHCenter);

    // The preview and title were made without a parent; adding them to this layout makes them
    // children of the card, which then owns them.
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(margin, margin, margin, margin);
    stack->setSpacing(margin);
    stack->addWidget(previewImageView_);
    stack->addWidget(titleLabel_);
}

const QImage& SnapAssistCard::iconImage() const { return iconView_->image(); }

void SnapAssistCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = borderWidth / 2;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), cornerRadius, cornerRadius);
    painter.fillPath(shape, systemColor(SystemColor::controlBackground, 0.84, palette()));
    painter.setPen(QPen(systemColor(SystemColor::separator, 0.42, palette()), borderWidth));
    painter.drawPath(shape);
}

void SnapAssistCard::mousePressEvent(QMouseEvent* event)
{
    // An accepted press does not travel on to the parent widgets.
    event->accept();
    if (handler_)
        handler_();
}

} // namespace tervalin::window_agent
