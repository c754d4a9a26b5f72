#include "Platform/UI/SystemColors.h"

namespace platform {

namespace {

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * alpha));
    return color;
}

} // namespace

QColor systemColor(SystemColor color, qreal alpha, const QPalette& palette)
{
    const QColor text = palette.color(QPalette::WindowText);
    switch (color) {
    case SystemColor::controlAccent: return withAlpha(palette.color(QPalette::Highlight), alpha);
    case SystemColor::controlBackground: return withAlpha(palette.color(QPalette::Base), alpha);
    case SystemColor::windowBackground: return withAlpha(palette.color(QPalette::Window), alpha);
    // Lines and secondary text are the text colour, fainter.
    case SystemColor::separator: return withAlpha(text, 0.25 * alpha);
    case SystemColor::label: return withAlpha(text, 0.85 * alpha);
    case SystemColor::secondaryLabel: return withAlpha(text, 0.55 * alpha);
    case SystemColor::systemRed: return withAlpha(QColor(255, 69, 58), alpha);
    }
    return {};
}

QPalette headsUpPalette(const QPalette& desktop)
{
    QPalette palette = desktop;
    const QColor text(255, 255, 255);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, QColor(30, 30, 32));
        palette.setColor(group, QPalette::Base, QColor(58, 58, 60));
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Highlight, desktop.color(QPalette::Active, QPalette::Highlight));
    }
    return palette;
}

} // namespace platform
