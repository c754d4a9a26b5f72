// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

namespace platform {

// The desktop's named colours as panels ask for them, read from a palette
// (the desktop's, or a panel's own dark one): the accent the user chose,
// the backgrounds of controls and windows, separators, label text in two
// emphases, and the red of destructive controls.
enum class SystemColor {
    controlAccent,
    controlBackground,
    windowBackground,
    separator,
    label,
    secondaryLabel,
    systemRed,
};

// `color` at `opacity` times its own opacity: a translucent colour stays as
// faint relative to itself.
QColor withOpacity(QColor color, qreal opacity);

// The colour at `alpha` times its own opacity.
QColor systemColor(SystemColor color, qreal alpha, const QPalette& palette);

// A dark palette for heads-up panels (the window switcher), whatever the
// desktop's appearance, keeping the desktop's accent.
QPalette headsUpPalette(const QPalette& desktop);

} // namespace platform
