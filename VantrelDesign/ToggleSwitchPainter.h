// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/Appearance.h"

#include <QEasingCurve>
#include <QRectF>

class QPainter;

namespace vantrel::design {

// The switch of the toggle style, shared by ToggleSwitch and by any toggle
// drawn with VantrelToggleStyle: a 36 by 20 track with a white knob, filled
// with the brand accent when on.
namespace toggleSwitch {

constexpr qreal trackWidth = 36;
constexpr qreal trackHeight = 20;
constexpr qreal labelSpacing = 8;

// Paints the track in `track` with the knob at `knobPosition` (0 off, 1 on;
// a little past either end while the spring overshoots).
void paint(QPainter& painter, const QRectF& track, qreal knobPosition, bool enabled, bool focused,
           Appearance appearance);

// The knob's motion after a tap: the spring of mass 1, stiffness 420 and
// damping 32, as an easing curve over springDurationMilliseconds().
QEasingCurve springEasing();
int springDurationMilliseconds();

} // namespace toggleSwitch

} // namespace vantrel::design
