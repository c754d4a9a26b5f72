// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/SwitcherCardView.h"

#include "TervalinWindowAgent/Views/ElidedLabel.h"
#include "TervalinWindowAgent/Views/ScaledImageView.h"
#include "TervalinWindowAgent/Views/TaskbarPreviewCloseButton.h"

#include "Platform/UI/SystemColors.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace tervalin::window_agent {

using platform::SystemColor;
using platform::systemColor;

namespace {

// Shows one window as a card that can be used again for another: icon and title over a picture,
// with a close button laid over the top right corner. The constructor builds the children once,
// and setContent() then loads a window together with the index that the press callbacks hand out.
// Selection and the pointer both write the stored border colour, and paintEvent() draws from that
// colour and the selected flag.
constexpr qreal cornerRadius = 12;
constexpr int margin = 6;
constexpr int iconSide = 18;
constexpr int closeInset = 6;

QFont titleFont(bool selected)
{
    QFont font = QApplication::font();
    font.setPixelSize(13);
    font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    return font;
}

} // namespace

SwitcherCardView::SwitcherCardView(QWidget* parent)
    : QWidget(parent)
    , iconView_(new QLabel)
    , titleLabel_(new ElidedLabel(QString()))
    , previewImageView_(new ScaledImageView(QColor::fromRgbF(0, 0, 0, 0.18f), 8))
    , closeButton_(new TaskbarPreviewCloseButton(this))
{
    iconView_->setFixedSize(iconSide, iconSide);
    // A press on the icon goes straight to the card beneath it.
    iconView_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(7);
    header->addWidget(iconView_);
    header->addWidget(titleLabel_, 1);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(margin, margin, margin, margin);
    stack->setSpacing(margin);
    stack->addLayout(header);
    stack->addWidget(previewImageView_);

    // The layout has just made the title and picture children of the card, after the button, which
    // stacks them above it. Without this the picture would cover the button.
    closeButton_->raise();
    // The button is the card's child: it never outlives the card.
    closeButton_->onPress = [this] {
        // Reads index_ at the time of the press, so a callback set once still reports the index
        // from the latest setContent().
        if (onClose)
            onClose(index_);
    };
    titleLabel_->setFont(titleFont(false));
    titleLabel_->setTextColor(systemColor(SystemColor::secondaryLabel, 1, palette()));
    borderColor_ = normalBorderColor();
}

void SwitcherCardView::setContent(std::size_t index, const QString& title, const QIcon& icon, double previewWidth,
                                  double previewHeight, bool selected)
{
    index_ = index;
    const int width = static_cast<int>(std::round(previewWidth)) + 2 * margin;
    const int previewPixels = static_cast<int>(std::round(previewHeight));
    // The 36 matches 18 for the icon and three margins of 6: above the header, below it and under
    // the picture. A picture of 200 by 120 makes a card of 212 by 156. Change it together with
    // iconSide and margin.
    setFixedSize(width, previewPixels + 36);
    previewImageView_->setFixedHeight(previewPixels);
    titleLabel_->setText(title);
    // The card may still hold the last window's icon, so a null one has to clear the label.
    if (icon.isNull())
        iconView_->clear();
    else
        iconView_->setPixmap(icon.pixmap(iconSide));
    previewImageView_->setImage(QImage());
    // A card given a new window starts as one the pointer has not entered.
    closeButton_->setOpacity(0);
    setSelected(selected);
    // setSelected() returns early when the flag is unchanged, which could leave the hover colour
    // of the card's former window. The colour is therefore set here in either case.
    borderColor_ = selected_ ? selectedBorderColor() : normalBorderColor();
}

QColor SwitcherCardView::selectedBorderColor() const { return systemColor(SystemColor::controlAccent, 1, palette()); }

QColor SwitcherCardView::normalBorderColor() const { return QColor::fromRgbF(1, 1, 1, 0.09f); }

void SwitcherCardView::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    borderColor_ = selected ? selectedBorderColor() : normalBorderColor();
    titleLabel_->setFont(titleFont(selected));
    titleLabel_->setTextColor(systemColor(selected ? SystemColor::label : SystemColor::secondaryLabel, 1, palette()));
    // The widget owns its effect: installing the glow hands it over, and setting null deletes it.
    if (selected) {
        auto* glow = new QGraphicsDropShadowEffect(this);
        glow->setOffset(0, 2);
        glow->setBlurRadius(32);
        glow->setColor(systemColor(SystemColor::controlAccent, 0.42 * 0.7, palette()));
        setGraphicsEffect(glow);
    } else {
        setGraphicsEffect(nullptr);
    }
    update();
}

void SwitcherCardView::setThumbnail(QImage image) { previewImageView_->setImage(std::move(image)); }

void SwitcherCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = borderWidth();
    // A pen is centred on its path, so the box shrinks by half the border. The selected width of 3
    // gives 1.5 on each side, and the outline ends at the card's edge instead of being cut off.
    const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(shape, selected_ ? systemColor(SystemColor::controlAccent, 0.16, palette())
                                      : QColor::fromRgbF(1, 1, 1, 0.04f));
    painter.setPen(QPen(borderColor_, width));
    painter.drawPath(shape);
}

void SwitcherCardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button is in no layout and has to follow the width by hand: at 212 it sits at x = 212 -
    // 6 - 18 = 188.
    closeButton_->move(this->width() - closeInset - TaskbarPreviewCloseButton::side, closeInset);
}

void SwitcherCardView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // A selected card keeps its full accent border under the pointer; only the close button
    // reacts.
    if (!selected_) {
        borderColor_ = systemColor(SystemColor::controlAccent, 0.7, palette());
        update();
    }
    closeButton_->fadeTo(1);
}

void SwitcherCardView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    borderColor_ = selected_ ? selectedBorderColor() : normalBorderColor();
    closeButton_->fadeTo(0);
    update();
}

void SwitcherCardView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (onClick)
        onClick(index_);
}

} // namespace tervalin::window_agent
