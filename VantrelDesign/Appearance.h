// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/DesignColor.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

namespace vantrel::design {

enum class Appearance { light, dark };

// A widget is dark when its palette's window colour is: the appearance
// travels with the palette, so a dark palette on a window makes every
// control inside it dark.
Appearance appearanceOf(const QPalette& palette);
Appearance appearanceOf(const QWidget& widget);

// The palette that gives a window the appearance.
QPalette paletteFor(Appearance appearance);

QColor semanticColor(SemanticStyle style, Appearance appearance);
QColor toQColor(const SRGBColor& color, double opacity = 1);
QColor resolve(const DesignColor& color, Appearance appearance);
// The colour in the appearance of the widget that shows it.
QColor resolve(const DesignColor& color, const QWidget& widget);

// The system font of the application at the token's size and weight.
QFont fontFor(const FontToken& token);

} // namespace vantrel::design
