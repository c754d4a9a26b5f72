#include "VantrelDesign/ToggleSwitch.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/SpringCurve.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace vantrel::design {

namespace {

constexpr qreal trackWidth = 36;
constexpr qreal trackHeight = 20;
constexpr qreal trackRadius = 10;
constexpr qreal knobInset = 2;
constexpr qreal labelSpacing = 8;
// Room around the switch for the focus ring, so a switch at the edge of a
// row does not lose it.
constexpr qreal ringSpace = 2;

constexpr SpringCurve spring{1, 420, 32};

double springDurationSeconds()
{
    static const double duration = spring.settlingTime();
    return duration;
}

// Progress through the animation mapped onto the spring's motion; the end
// is exact so the knob comes to rest precisely at its place.
qreal springEasing(qreal progress)
{
    return progress >= 1 ? 1 : spring.position(progress * springDurationSeconds());
}

QColor mix(const QColor& from, const QColor& to, qreal amount)
{
    const auto blend = [amount](float a, float b) { return static_cast<float>(a + (b - a) * amount); };
    return QColor::fromRgbF(blend(from.redF(), to.redF()), blend(from.greenF(), to.greenF()),
                            blend(from.blueF(), to.blueF()), blend(from.alphaF(), to.alphaF()));
}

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

    QEasingCurve curve;
    curve.setCustomType(&springEasing);
    animation_->setEasingCurve(curve);
    animation_->setDuration(static_cast<int>(std::ceil(springDurationSeconds() * 1000)));
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        knobPosition_ = value.toReal();
        update();
    });
    updateAccessibleName();
}

QSize ToggleSwitch::sizeHint() const
{
    qreal width = trackWidth + 2 * ringSpace;
    qreal height = trackHeight + 2 * ringSpace;
    if (!text().isEmpty()) {
        const QFontMetricsF metrics(font());
        width += std::ceil(metrics.horizontalAdvance(text())) + labelSpacing;
        height = std::max(height, std::ceil(metrics.height()));
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

QRectF ToggleSwitch::switchRect() const
{
    return {width() - ringSpace - trackWidth, std::round((height() - trackHeight) / 2), trackWidth, trackHeight};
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

void ToggleSwitch::updateAccessibleName()
{
    if (!text().isEmpty())
        setAccessibleName(text());
    else
        setAccessibleName(isChecked() ? QStringLiteral("On") : QStringLiteral("Off"));
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    const Appearance appearance = appearanceOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    if (!text().isEmpty()) {
        painter.setPen(resolve(DesignColor::semantic(SemanticStyle::primary), appearance));
        const QRectF labelBox(0, 0, switchRect().left() - labelSpacing, height());
        painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }

    const QRectF track = switchRect();
    const QColor offFill = resolve(DesignColor::semantic(SemanticStyle::systemSecondary, 0.28), appearance);
    const QColor onFill = resolve(DesignColor::fixedColor(VantrelDesignToken::Color::brandAccent), appearance);
    QColor fill = mix(offFill, onFill, std::clamp<qreal>(knobPosition_, 0, 1));
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, trackRadius, trackRadius);

    if (hasFocus()) {
        QColor ring = onFill;
        ring.setAlphaF(0.45f);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), trackRadius + 1, trackRadius + 1);
        painter.setPen(Qt::NoPen);
    }

    const qreal knobDiameter = trackHeight - 2 * knobInset;
    const qreal travel = trackWidth - 2 * knobInset - knobDiameter;
    const QRectF knob(track.left() + knobInset + travel * knobPosition_, track.top() + knobInset, knobDiameter,
                      knobDiameter);
    // The shadow: black at 0.16, one pixel down, softened by a wider, fainter
    // ring around it.
    painter.setBrush(QColor(0, 0, 0, 20));
    painter.drawEllipse(knob.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(QColor(0, 0, 0, 41));
    painter.drawEllipse(knob.translated(0, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}

} // namespace vantrel::design
