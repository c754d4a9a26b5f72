// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/Views/LauncherSearchHeader.h"

#include "Tervalin/Launcher/Views/LauncherShadow.h"
#include "Tervalin/Launcher/Views/LauncherTileDelegate.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tervalin::app {

namespace {

// Paints the search capsule and drives two animations that run between 0 and 1, one for the focus
// and one for the clear button. The setters only turn an animation towards one end. Its
// valueChanged handler then repaints the header or sets the button's opacity, and paintEvent()
// reads the focus progress afresh each time. setClearButton() has to come before setClearShown(),
// which ignores calls while there is no button.
constexpr int focusMilliseconds = 150;
constexpr int clearMilliseconds = 120;
constexpr int shadowRadius = 10;
constexpr double shadowDrop = 3;

QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

void setUp(QVariantAnimation& animation, int milliseconds)
{
    animation.setDuration(milliseconds);
    // Playing backward runs the same curve in reverse, so a change that eases out on its way to 1
    // starts gently on its way back to 0.
    animation.setEasingCurve(easeOut());
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
}

// Runs `animation` from where it stands towards `forward` (to 1) or back
// (to 0); a change in the middle turns it round.
void head(QVariantAnimation& animation, bool forward)
{
    const QAbstractAnimation::Direction direction =
        forward ? QAbstractAnimation::Forward : QAbstractAnimation::Backward;
    // While running, the direction alone is enough: a focus change turned round 50 ms in takes 50
    // ms to get back.
    animation.setDirection(direction);
    if (animation.state() == QAbstractAnimation::Running)
        return;
    // At rest it stands at one end; at the wanted one there is nothing to do.
    const double at = animation.currentValue().toDouble();
    // Starting a stopped animation puts it at the beginning of its direction, so without this
    // check a repeated call would jump to the other end and play again.
    if (forward ? at >= 1 : at <= 0)
        return;
    animation.start();
}

} // namespace

LauncherSearchHeader::LauncherSearchHeader(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(topMargin + capsuleHeight + bottomMargin);
    setUp(focus_, focusMilliseconds);
    setUp(clear_, clearMilliseconds);
    // Both rest at their start, unfocused and without the clear button.
    focus_.setCurrentTime(0);
    clear_.setCurrentTime(0);
    connect(&focus_, &QVariantAnimation::valueChanged, this, [this] {
        update();
        if (onFocusProgress)
            onFocusProgress(focusProgress());
    });
    connect(&clear_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (clearOpacity_)
            clearOpacity_->setOpacity(value.toDouble());
    });
    // This fires at the end of a fade in either direction, so clearShown_ decides whether the
    // button is really on its way out.
    connect(&clear_, &QVariantAnimation::finished, this, [this] {
        if (clearButton_ && !clearShown_)
            clearButton_->hide();
    });
}

QRectF LauncherSearchHeader::capsule() const
{
    return QRectF(sideMargin, topMargin, width() - 2.0 * sideMargin, capsuleHeight);
}

void LauncherSearchHeader::setFocused(bool focused) { head(focus_, focused); }

double LauncherSearchHeader::focusProgress() const { return focus_.currentValue().toDouble(); }

void LauncherSearchHeader::setClearButton(QWidget* button)
{
    clearButton_ = button;
    // The button takes ownership of the effect, and clearOpacity_ only points at it.
    clearOpacity_ = new QGraphicsOpacityEffect(button);
    clearOpacity_->setOpacity(0);
    button->setGraphicsEffect(clearOpacity_);
    button->hide();
}

void LauncherSearchHeader::setClearShown(bool shown)
{
    if (!clearButton_ || shown == clearShown_)
        return;
    clearShown_ = shown;
    // A button on its way out takes no clicks.
    clearButton_->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    if (shown)
        clearButton_->show();
    head(clear_, shown);
}

void LauncherSearchHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = capsule();
    const double radius = box.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    const double progress = focusProgress();
    if (progress > 0) {
        const QSize size = box.size().toSize();
        // The shadow is made at full strength and kept until the capsule's size changes; the focus
        // progress only scales its opacity when it is drawn. A capsule of 336 by 44 has a shadow
        // of 356 by 64.
        if (shadow_.isNull() || shadow_.size() != size + QSize(2 * shadowRadius, 2 * shadowRadius)) {
            QImage solid(size, QImage::Format_ARGB32_Premultiplied);
            solid.fill(Qt::transparent);
            QPainter shapePainter(&solid);
            shapePainter.setRenderHint(QPainter::Antialiasing);
            QPainterPath local;
            local.addRoundedRect(QRectF(QPointF(0, 0), box.size()), radius, radius);
            shapePainter.fillPath(local, Qt::black);
            shapePainter.end();
            shadow_ = softShadow(solid, shadowRadius, QColor::fromRgbF(0, 0, 0, 0.14F));
        }
        // The shadow lies around the capsule, not under its translucent
        // fill.
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        painter.save();
        painter.setClipPath(outside.subtracted(shape));
        painter.setOpacity(progress);
        // With the capsule at (32, 16) the image starts at (22, 9) and, 64 high, ends at 73,
        // exactly the header's height.
        painter.drawImage(box.topLeft() + QPointF(-shadowRadius, shadowDrop - shadowRadius), shadow_);
        painter.restore();
    }
    painter.fillPath(shape, launcherWhite(0.07));
    // Halfway through the change the outline's opacity is 0.38.
    const QColor outline = launcherAccent(0.14 + (0.62 - 0.14) * progress);
    painter.strokePath(shape, QPen(outline, 1));
    // The header's edge along its bottom.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), launcherWhite(0.07));
}

} // namespace tervalin::app
