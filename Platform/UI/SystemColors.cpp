// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/SystemColors.h"

namespace platform {

// Derives panel colours from a palette: systemColor picks a role's colour and scales its alpha
// through withOpacity, while headsUpPalette builds a dark palette that can be passed to
// systemColor in place of the desktop's.
QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QColor systemColor(SystemColor color, qreal alpha, const QPalette& palette)
{
    const QColor text = palette.color(QPalette::WindowText);
    switch (color) {
    case SystemColor::controlAccent: return withOpacity(palette.color(QPalette::Highlight), alpha);
    case SystemColor::controlBackground: return withOpacity(palette.color(QPalette::Base), alpha);
    case SystemColor::windowBackground: return withOpacity(palette.color(QPalette::Window), alpha);
    // Lines and secondary text are the text colour, fainter.
    case SystemColor::separator: return withOpacity(text, 0.25 * alpha);
    // At alpha 0.5 a label gets 0.85 × 0.5 = 0.425 of the text colour's own opacity.
    case SystemColor::label: return withOpacity(text, 0.85 * alpha);
    case SystemColor::secondaryLabel: return withOpacity(text, 0.55 * alpha);
    case SystemColor::systemRed: return withOpacity(QColor(255, 69, 58), alpha);
    }
    return {};
}

QPalette headsUpPalette(const QPalette& desktop)
{
    QPalette palette = desktop;
    const QColor text(255, 255, 255);
    // systemColor reads the palette's current group, so each group needs the same colours.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, QColor(30, 30, 32));
        palette.setColor(group, QPalette::Base, QColor(58, 58, 60));
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        // Taken from the active group for all three, so the accent stays when the panel loses
        // focus.
        palette.setColor(group, QPalette::Highlight, desktop.color(QPalette::Active, QPalette::Highlight));
    }
    return palette;
}

} // namespace platform
