// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/LargeSwitch.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/ToggleSwitchPainter.h"
#include "VantrelDesign/VantrelDesignToken.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <utility>

namespace vantrel::design {

// Keeps a bound value, read through get_ and written through set_, in step with a drawn knob. A
// click runs flip(), which writes the negated value and starts the spring; each animation step
// stores knob_ and repaints. refresh() takes over an outside change without animating, and
// paintEvent() passes on_ and knob_ to the caller's drawing. The constructor already calls get_,
// so it must be callable, and on_ and knob_ depend on the member order in the class: get_ first,
// then on_, then knob_.
LargeSwitch::LargeSwitch(std::function<bool()> get, std::function<void(bool)> set, Drawing drawing, QSize size,
                         QWidget* parent)
    : QAbstractButton(parent), get_(std::move(get)), set_(std::move(set)), drawing_(std::move(drawing)), size_(size),
      animation_(new QVariantAnimation(this)), on_(get_()), knob_(on_ ? 1 : 0)
{
    setFixedSize(size_);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Windows Mode"));
    animation_->setEasingCurve(toggleSwitch::springEasing());
    animation_->setDuration(toggleSwitch::springDurationMilliseconds());
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        knob_ = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] { flip(); });
    updateAccessibleValue();
}

void LargeSwitch::flip()
{
    // Negates the bound value rather than on_, which may lag behind it until refresh() runs.
    const bool next = !get_();
    // Read before set_, because a setter that leads to refresh() puts knob_ at its end and would
    // leave the spring no distance to travel.
    const qreal from = knob_;
    set_(next);
    // The setter may have published the new value already; the spring runs
    // from where the knob was either way.
    on_ = next;
    // A second click in mid-travel turns the knob round where it is, for example from 0.6 back to
    // 0.
    animation_->stop();
    animation_->setStartValue(from);
    animation_->setEndValue(next ? 1.0 : 0.0);
    animation_->start();
    updateAccessibleValue();
}

void LargeSwitch::refresh()
{
    const bool value = get_();
    // After a click on_ already holds the new value, so a late refresh() returns here and lets the
    // spring run on.
    if (value == on_)
        return;
    on_ = value;
    // A spring still running would overwrite knob_ with its next step.
    animation_->stop();
    knob_ = on_ ? 1 : 0;
    updateAccessibleValue();
    update();
}

void LargeSwitch::updateAccessibleValue() { setAccessibleDescription(on_ ? QStringLiteral("On") : QStringLiteral("Off")); }

void LargeSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing_(painter, QRectF(QPointF(0, 0), QSizeF(size_)), on_, knob_);
}

void drawSidebarSwitch(QPainter& painter, const QRectF& frame, bool isOn, qreal knob)
{
    const qreal radius = frame.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(frame, radius, radius);
    painter.fillPath(capsule, isOn ? toQColor(VantrelDesignToken::Color::brandAccent) : QColor::fromRgbF(1, 1, 1, 0.16f));

    // In a frame of 40 by 24 the knob is 18 wide and travels 40 - 6 - 18 = 16, so its left edge
    // runs from 3 to 19 and its right edge ends 3 short of the frame.
    constexpr qreal inset = 3;
    const qreal diameter = frame.height() - 2 * inset;
    const qreal travel = frame.width() - 2 * inset - diameter;
    const QRectF knobRect(frame.left() + inset + travel * knob, frame.top() + inset, diameter, diameter);
    // The shadow: black at 28 % a point below, softened over 3 points.
    for (int ring = 3; ring >= 1; --ring) {
        // The three ellipses reach 1.5, 1 and 0.5 beyond the knob and each carries a third of the
        // opacity, so the shadow fades outwards where fewer of them overlap.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.28f / 3));
        painter.drawEllipse(knobRect.translated(0, 1).adjusted(-ring / 2.0, -ring / 2.0, ring / 2.0, ring / 2.0));
    }
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
}

} // namespace vantrel::design
