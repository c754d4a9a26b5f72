// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/TaskbarStripCellView.h"

#include "Tervalin/Taskbar/Views/TaskbarCellAppearance.h"
#include "Tervalin/Taskbar/Views/TaskbarContextMenu.h"

#include "Platform/UI/PlainText.h"
#include "VantrelDesign/Appearance.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace tervalin::app {

using vantrel::design::resolve;

namespace {

// Shared by the tile's fill, its hit test and its outline, so the three keep the same corners.
constexpr double cornerRadius = 8;
constexpr double outlineWidth = 0.8;
constexpr int pressAnimationMilliseconds = 75;

// Used by both painting and hits(), so with the rounded hit shape the clickable area is the tile
// as drawn at scale 1.
QPainterPath tileShape(const QRectF& bounds)
{
    QPainterPath path;
    path.addRoundedRect(bounds, cornerRadius, cornerRadius);
    return path;
}

vantrel::core::Point pointOf(const QPointF& at) { return {at.x(), at.y()}; }

} // namespace

// press_ begins with a default long-press duration, which applyActions() replaces once contents
// arrive. The animation is a child of this widget, so Qt deletes it with the cell.
TaskbarStripCellView::TaskbarStripCellView(std::shared_ptr<platform::Queue> mainQueue, QWidget* parent)
    : QWidget(parent), press_(std::move(mainQueue), TaskbarCellContent::longPressMinimizeDuration),
      iconAnimation_(new QVariantAnimation(this))
{
    setFixedSize(width, height);
    setAttribute(Qt::WA_Hover);
    iconAnimation_->setDuration(pressAnimationMilliseconds);
    iconAnimation_->setEasingCurve(QEasingCurve::OutQuad);
    // Each animation step stores the scale that paintEvent reads and asks for a repaint; without
    // the update() the icon would not follow the animation.
    connect(iconAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        iconScale_ = value.toDouble();
        update();
    });
    press_.onPressedChange = [this] { pressedChanged(); };
}

TaskbarStripCellView::~TaskbarStripCellView() = default;

void TaskbarStripCellView::setContent(TaskbarCellContent content, QImage icon)
{
    // Compared before the members are overwritten below, as it needs the old contents. QImage's
    // cacheKey is equal for copies that share their pixels, so the same picture loaded twice
    // counts as a change and merely costs a repaint.
    const bool looksAlike = content.looksLike(content_) && icon.cacheKey() == icon_.cacheKey();
    content_ = std::move(content);
    // A null pixmap has size 0 x 0, which makes the next paint scale the new icon. Without this, a
    // new icon with the same fitted size would go on showing the old picture.
    if (icon.cacheKey() != icon_.cacheKey())
        fittedIcon_ = QPixmap();
    icon_ = std::move(icon);
    // Runs before the early return, so new callbacks and a new duration take effect even when
    // nothing visible changed.
    applyActions();
    if (looksAlike)
        return;
    // The title is the window's own.
    setToolTip(platform::plainToolTip(QString::fromStdString(content_.toolTip())));
    setAccessibleName(QString::fromStdString(content_.accessibilityLabel()));
    update();
}

void TaskbarStripCellView::applyActions()
{
    press_.onActivate = content_.onActivate;
    press_.onLongPress = content_.onLongPress;
    press_.setLongPressDuration(content_.longPressDuration);
}

// Affects painting alone: the widget keeps its fixed size and hits() still tests the unscaled
// tile. An equal value returns early to save a repaint.
void TaskbarStripCellView::setScale(double scale)
{
    if (scale_ == scale)
        return;
    scale_ = scale;
    update();
}

// Called by press_ when its pressed state changes. The animation starts from the scale reached so
// far, so a release halfway, say at 0.94, runs from 0.94 to 1 without a jump. The final update()
// is for the fill and highlight, which switch at once rather than being animated.
void TaskbarStripCellView::pressedChanged()
{
    iconAnimation_->stop();
    iconAnimation_->setStartValue(iconScale_);
    iconAnimation_->setEndValue(press_.isPressed() ? pressedIconScale : 1.0);
    iconAnimation_->start();
    update();
}

// The two shapes differ at the corners: (1, 1) lies about 9.9 from the corner circle's centre (8,
// 8), beyond the radius of 8, so it hits the rectangle but misses the tile.
bool TaskbarStripCellView::hits(QPointF at) const
{
    const QRectF bounds(0, 0, width, height);
    return rectangularHit_ ? bounds.contains(at) : tileShape(bounds).contains(at);
}

void TaskbarStripCellView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto appearance = vantrel::design::appearanceOf(*this);
    const QRectF bounds(0, 0, width, height);
    // Moving the origin to the centre and back scales the cell about its middle; scaling alone
    // would push it away from the top left corner.
    if (scale_ != 1) {
        painter.translate(bounds.center());
        painter.scale(scale_, scale_);
        painter.translate(-bounds.center());
    }

    const TaskbarCellAppearance look = TaskbarCellAppearance::of(content_.isActive, content_.isRunning, isPressed());
    const QPainterPath tile = tileShape(bounds);
    painter.fillPath(tile, resolve(look.fill, appearance));
    if (isPressed())
        painter.fillPath(tile, QColor(255, 255, 255, 20));

    // The icon, fitted to its aspect ratio, about the tile's centre.
    const QRectF iconBox((width - iconSide) / 2, (height - iconSide) / 2, iconSide, iconSide);
    if (!icon_.isNull()) {
        const double pixelRatio = devicePixelRatioF();
        // The size is worked out in logical units, then in device pixels: a 64 x 32 icon fits as
        // 33 x 16.5, which at a pixel ratio of 2 becomes a 66 x 33 pixmap.
        const QSizeF fitted = QSizeF(icon_.size()).scaled(iconBox.size(), Qt::KeepAspectRatio);
        const QSize pixels = (fitted * pixelRatio).toSize();
        // The cached pixmap is also refitted when the pixel ratio changes, as when the window
        // moves to a screen of another density.
        if (fittedIcon_.size() != pixels || fittedIcon_.devicePixelRatio() != pixelRatio) {
            fittedIcon_ = QPixmap::fromImage(icon_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            fittedIcon_.setDevicePixelRatio(pixelRatio);
        }
        // The press animation shrinks the target rectangle and not the pixmap, so its frames reuse
        // the cached scaling. Fully pressed, a 33 wide icon is drawn 29.04 wide.
        const QSizeF shown = fitted * iconScale_;
        const QRectF target(iconBox.center().x() - shown.width() / 2, iconBox.center().y() - shown.height() / 2,
                            shown.width(), shown.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, fittedIcon_, QRectF(fittedIcon_.rect()));
    }

    // Tests whether a count is present, not its value, so a count of 0 would be drawn too.
    if (content_.count) {
        QFont font = painter.font();
        font.setPixelSize(9);
        font.setBold(true);
        painter.setFont(font);
        const QString text = QString::number(*content_.count);
        const double badgeHeight = 13;
        // At least as wide as high, so a narrow digit sits in a circle. The right edge stays fixed
        // at 39.5 + 5 = 44.5, and longer numbers widen the badge to the left.
        const double badgeWidth = std::max(badgeHeight, QFontMetricsF(font).horizontalAdvance(text) + 6);
        const QRectF badge(iconBox.right() + 5 - badgeWidth, iconBox.bottom() + 3 - badgeHeight, badgeWidth,
                           badgeHeight);
        QPainterPath capsule;
        capsule.addRoundedRect(badge, badgeHeight / 2, badgeHeight / 2);
        painter.fillPath(capsule, vantrel::design::toQColor(vantrel::design::VantrelDesignToken::Color::brandAccent));
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, text);
    }

    if (look.indicator) {
        // Saved and restored so that the indicator's opacity does not carry over to the outline
        // drawn next.
        painter.save();
        painter.setOpacity(look.indicator->opacity);
        const QRectF bar((width - 28) / 2.0, height - 2.5 - 2, 28, 2.5);
        QPainterPath capsule;
        capsule.addRoundedRect(bar, 1.25, 1.25);
        painter.fillPath(capsule, resolve(look.indicator->color, appearance));
        painter.restore();
    }

    painter.setPen(QPen(resolve(look.outline, appearance), outlineWidth));
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so moving the path in by half the pen's width, 0.4, keeps
    // the whole line inside the bounds.
    const double inset = outlineWidth / 2;
    painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
}

void TaskbarStripCellView::mousePressEvent(QMouseEvent* event)
{
    // Ignored presses pass on to the parent widget, so a click in a cut-off corner can still count
    // as one on the strip behind it.
    if (event->button() != Qt::LeftButton || !hits(event->position())) {
        event->ignore();
        return;
    }
    // Kept in global coordinates, since local ones would shift if the cell moved under the
    // pointer. A set value also marks a press in progress for the move and release handlers.
    pressGlobal_ = event->globalPosition();
    dragging_ = false;
    press_.press(pointOf(event->globalPosition()));
}

void TaskbarStripCellView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressGlobal_) {
        event->ignore();
        return;
    }
    press_.drag(pointOf(event->globalPosition()));
    const QPointF travel = event->globalPosition() - *pressGlobal_;
    // Once set, the flag stays set until release, so going back near the press point does not end
    // the drag. The distance is the straight line: with a limit of 16, a travel of (12, 12) gives
    // 16.97 and counts.
    if (!dragging_ && std::hypot(travel.x(), travel.y()) >= TaskbarCellPress::movementLimit)
        dragging_ = true;
    if (dragging_ && onDragChanged)
        onDragChanged(travel);
}

void TaskbarStripCellView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressGlobal_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The press state is cleared before any callback runs, so code called from here finds no press
    // in progress; the local copy remembers whether to report the drag's end.
    pressGlobal_.reset();
    const bool dragged = dragging_;
    dragging_ = false;
    if (dragged && onDragEnded)
        onDragEnded();
    // Last: activating may rebuild the strip around the button.
    press_.release(pointOf(event->globalPosition()));
}

void TaskbarStripCellView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (onHoverEntered)
        onHoverEntered();
}

void TaskbarStripCellView::contextMenuEvent(QContextMenuEvent* event) { popUpTaskbarMenu(menu, this, event); }

} // namespace tervalin::app
