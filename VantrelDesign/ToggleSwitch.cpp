// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/ToggleSwitch.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/ToggleSwitchPainter.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace vantrel::design {

namespace {

// Room around the switch for the focus ring, so a switch at the edge of a
// row does not lose it.
constexpr qreal ringSpace = 2;

} // namespace

ToggleSwitch::ToggleSwitch(const QString& label, bool isOn, QWidget* parent)
    : QAbstractButton(parent), animation_(new QVariantAnimation(this)), knobPosition_(isOn ? 1 : 0)
{
    setText(label);
    setCheckable(true);
    setChecked(isOn);
    setFont(fontFor(VantrelDesignToken::Font::body));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);

    animation_->setEasingCurve(toggleSwitch::springEasing());
    animation_->setDuration(toggleSwitch::springDurationMilliseconds());
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        knobPosition_ = value.toReal();
        update();
    });
    updateAccessibleName();
}

QSize ToggleSwitch::sizeHint() const
{
    qreal width = toggleSwitch::trackWidth + 2 * ringSpace;
    qreal height = toggleSwitch::trackHeight + 2 * ringSpace;
    if (!text().isEmpty()) {
        const QFontMetricsF metrics(font());
        width += std::ceil(metrics.horizontalAdvance(text())) + toggleSwitch::labelSpacing;
        height = std::max(height, std::ceil(metrics.height()));
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

QRectF ToggleSwitch::switchRect() const
{
    return {width() - ringSpace - toggleSwitch::trackWidth, std::round((height() - toggleSwitch::trackHeight) / 2), toggleSwitch::trackWidth, toggleSwitch::trackHeight};
}

bool ToggleSwitch::hitButton(const QPoint& position) const { return rect().contains(position); }

// A click flips the value through here, and Qt does not call
// checkStateSet() for it: the spring belongs to clicks alone.
void ToggleSwitch::nextCheckState()
{
    QAbstractButton::nextCheckState();
    animation_->stop();
    animation_->setStartValue(knobPosition_);
    animation_->setEndValue(isChecked() ? 1.0 : 0.0);
    animation_->start();
    updateAccessibleName();
}

// A value set from outside shows at once.
void ToggleSwitch::checkStateSet()
{
    animation_->stop();
    knobPosition_ = isChecked() ? 1 : 0;
    update();
    updateAccessibleName();
}

// The value is always told as the description; the name is the label, else
// the name the caller gave (a row's title), else the value itself.
void ToggleSwitch::updateAccessibleName()
{
    const QString value = isChecked() ? QStringLiteral("On") : QStringLiteral("Off");
    if (!text().isEmpty()) {
        setAccessibleName(text());
    } else if (announcesItsValue()) {
        valueName_ = value;
        setAccessibleName(value);
    }
    setAccessibleDescription(value);
}

bool ToggleSwitch::announcesItsValue() const
{
    return text().isEmpty() && (accessibleName().isEmpty() || accessibleName() == valueName_);
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    const Appearance appearance = appearanceOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    if (!text().isEmpty()) {
        painter.setPen(resolve(DesignColor::semantic(SemanticStyle::primary), appearance));
        const QRectF labelBox(0, 0, switchRect().left() - toggleSwitch::labelSpacing, height());
        painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
    toggleSwitch::paint(painter, switchRect(), knobPosition_, isEnabled(), hasFocus(), appearance);
}

} // namespace vantrel::design
