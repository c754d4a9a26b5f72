// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/TaskbarPreviewCard.h"

#include "TervalinWindowAgent/Views/ElidedLabel.h"
#include "TervalinWindowAgent/Views/ScaledImageView.h"
#include "TervalinWindowAgent/Views/TaskbarPreviewCloseButton.h"

#include "Platform/UI/SystemColors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace tervalin::window_agent {

using platform::SystemColor;
using platform::systemColor;

namespace {

// Draws a preview card for one window from what its constructor is given: the title over a
// picture, an icon badge in the picture's lower left corner and a close button over the top right.
// Pointer and press events change the stored border colour and the pressed flag and then ask for a
// repaint, which reads both. Presses are handed to callbacks set at construction, and the one for
// the card itself may destroy the card before it returns.
constexpr qreal cornerRadius = 11;
constexpr int margin = 8;
constexpr int badgeSide = 28;
constexpr int badgeInset = 8;
constexpr int closeInset = 6;
constexpr int iconPixels = 64;

} // namespace

// borderColor_ copies defaultBorderColor_, so it has to stay declared after it in the class. The
// colours come from the palette inherited from the parent at this moment and are not worked out
// again for the border at rest.
TaskbarPreviewCard::TaskbarPreviewCard(const QString& title, const QIcon& icon, const QImage& image, bool selected,
                                       int preferredWidth, std::function<void()> handler,
                                       std::function<void(TaskbarPreviewCard*)> closeHandler, QWidget* parent)
    : QWidget(parent)
    , handler_(std::move(handler))
    , closeHandler_(std::move(closeHandler))
    , preferredWidth_(preferredWidth)
    , selected_(selected)
    , defaultBorderColor_(selected ? systemColor(SystemColor::controlAccent, 0.95, palette())
                                   : systemColor(SystemColor::separator, 0.38, palette()))
    , borderColor_(defaultBorderColor_)
    , titleLabel_(new ElidedLabel(title))
    , previewImageView_(new ScaledImageView(QColor::fromRgbF(0, 0, 0, 0.2f), 8))
    , badge_(new ScaledImageView(systemColor(SystemColor::windowBackground, 0.82, palette()), 6))
    , closeButton_(new TaskbarPreviewCloseButton(this))
{
    setFixedWidth(preferredWidth_);

    QFont font = QApplication::font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    titleLabel_->setFont(font);
    titleLabel_->setTextColor(systemColor(SystemColor::label, 1, palette()));

    // A null icon gives a null image, which leaves the badge empty, and the picture as well if
    // there is no thumbnail.
    const QImage iconImage = icon.isNull() ? QImage() : icon.pixmap(iconPixels).toImage();
    previewImageView_->setImage(image.isNull() ? iconImage : image);
    previewImageView_->setFixedHeight(thumbnailHeight);
    badge_->setImage(iconImage);
    // As a child of the picture, the badge is placed in the picture's coordinates: y = 118 - 8 -
    // 28 = 82, which leaves 8 below it. This relies on the fixed height set above.
    badge_->setParent(previewImageView_);
    badge_->setGeometry(badgeInset, thumbnailHeight - badgeInset - badgeSide, badgeSide, badgeSide);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(margin, margin, margin, margin);
    stack->setSpacing(margin);
    stack->addWidget(titleLabel_);
    stack->addWidget(previewImageView_);

    // Over everything else, faded out until the pointer comes.
    closeButton_->setOpacity(0);
    closeButton_->raise();
    // The button is the card's child: it never outlives the card.
    closeButton_->onPress = [this] {
        // The card passes itself, so that the owner can tell which one is closing.
        if (closeHandler_)
            closeHandler_(this);
    };
}

void TaskbarPreviewCard::setPreferredWidth(int width)
{
    preferredWidth_ = width;
    setFixedWidth(width);
}

const QImage& TaskbarPreviewCard::badgeImage() const { return badge_->image(); }

void TaskbarPreviewCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal borderWidth = selected_ ? 1.4 : 0.6;
    // The pen straddles its path, so half the border is taken off each side: 0.7 for a selected
    // card, 0.3 for the others.
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(shape, systemColor(SystemColor::controlBackground, pressed_ ? 0.9 : 0.72, palette()));
    painter.setPen(QPen(borderColor_, borderWidth));
    painter.drawPath(shape);
}

void TaskbarPreviewCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Placed by hand, as the button is in no layout: a card 200 wide puts it at x = 176.
    closeButton_->move(width() - closeInset - TaskbarPreviewCloseButton::side, closeInset);
}

void TaskbarPreviewCard::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // The same accent a selected card has at rest. The line's width depends on selected_ alone, so
    // a hovered card still has the thinner border.
    borderColor_ = systemColor(SystemColor::controlAccent, 0.95, palette());
    closeButton_->fadeTo(1);
    update();
}

void TaskbarPreviewCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    borderColor_ = defaultBorderColor_;
    closeButton_->fadeTo(0);
    update();
}

void TaskbarPreviewCard::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    pressed_ = true;
    update();
    // The handler may take the card's panel down with the card.
    const QPointer<TaskbarPreviewCard> alive(this);
    if (handler_)
        handler_();
    // The pointer turns null once the card is destroyed, and the lines below would then write to
    // freed memory. A card that is only due for deleteLater() still counts as alive and is reset
    // as usual.
    if (!alive)
        return;
    pressed_ = false;
    update();
}

} // namespace tervalin::window_agent
