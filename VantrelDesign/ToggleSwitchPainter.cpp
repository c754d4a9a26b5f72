// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/ToggleSwitchPainter.h"

#include "VantrelDesign/SpringCurve.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vantrel::design::toggleSwitch {

namespace {

// Draws the switch from one knob position and supplies the spring that moves it. The position sets
// both the knob's place and the blend of the fill, so a caller animates that number and repaints.
// The easing curve and the duration come from the same spring and belong together: the curve
// spreads progress 0 to 1 over the settling time.
constexpr qreal trackRadius = 10;
constexpr qreal knobInset = 2;

constexpr SpringCurve spring{1, 420, 32};

double springDurationSeconds()
{
    // Worked out once, on first use, since the spring is constant and the curve asks for it at
    // every step.
    static const double duration = spring.settlingTime();
    return duration;
}

// Progress through the animation mapped onto the spring's motion; the end
// is exact so the knob comes to rest precisely at its place.
qreal springProgress(qreal progress)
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

QEasingCurve springEasing()
{
    QEasingCurve curve;
    curve.setCustomType(&springProgress);
    return curve;
}

int springDurationMilliseconds() { return static_cast<int>(std::ceil(springDurationSeconds() * 1000)); }

void paint(QPainter& painter, const QRectF& track, qreal knobPosition, bool enabled, bool focused,
           Appearance appearance)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor offFill = resolve(DesignColor::semantic(SemanticStyle::systemSecondary, 0.28), appearance);
    const QColor onFill = resolve(DesignColor::fixedColor(VantrelDesignToken::Color::brandAccent), appearance);
    // Clamped because the spring overshoots: at 1.02 the knob passes its place, but the fill stays
    // at the full accent.
    QColor fill = mix(offFill, onFill, std::clamp<qreal>(knobPosition, 0, 1));
    if (!enabled)
        fill.setAlphaF(fill.alphaF() * 0.5f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, trackRadius, trackRadius);

    if (focused) {
        QColor ring = onFill;
        ring.setAlphaF(0.45f);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide, centred 1 outside the track, reaches 2 beyond it, which is the room
        // callers must leave.
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), trackRadius + 1, trackRadius + 1);
        painter.setPen(Qt::NoPen);
    }

    // The knob is 20 - 4 = 16 across and travels 36 - 4 - 16 = 16, so its left edge goes from 2 to
    // 18.
    const qreal knobDiameter = trackHeight - 2 * knobInset;
    const qreal travel = trackWidth - 2 * knobInset - knobDiameter;
    const QRectF knob(track.left() + knobInset + travel * knobPosition, track.top() + knobInset, knobDiameter,
                      knobDiameter);
    // The shadow: black at 0.16, one pixel down, softened by a wider, fainter
    // ring around it.
    painter.setBrush(QColor(0, 0, 0, 20));
    painter.drawEllipse(knob.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(QColor(0, 0, 0, 41));
    painter.drawEllipse(knob.translated(0, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
    painter.restore();
}

} // namespace vantrel::design::toggleSwitch
