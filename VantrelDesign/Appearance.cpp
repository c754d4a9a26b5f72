// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/Appearance.h"

#include "Platform/UI/SystemColors.h"

#include <QApplication>
#include <QWidget>

namespace vantrel::design {

namespace {

// Turns design tokens into Qt colours, palettes and fonts for a light or dark appearance. The
// appearance is not stored: appearanceOf reads it back from a palette's window colour, and
// paletteFor sets window colours that are classified the same way. A widget that takes on such a
// palette therefore resolves its colours to match. resolve sends fixed colours to toQColor and
// semantic ones through the table in valuesOf.
struct StyleValues {
    QColor light;
    QColor dark;
};

// Label styles are the opposite of the window at falling opacity; the
// material is a shade apart from the window so cards stand off it.
StyleValues valuesOf(SemanticStyle style)
{
    switch (style) {
    // The fourth number is alpha out of 255, so 217 is about 85% opaque.
    case SemanticStyle::primary: return {QColor(0, 0, 0, 217), QColor(255, 255, 255, 217)};
    case SemanticStyle::secondary: return {QColor(0, 0, 0, 128), QColor(255, 255, 255, 140)};
    case SemanticStyle::tertiary: return {QColor(0, 0, 0, 66), QColor(255, 255, 255, 64)};
    case SemanticStyle::quaternary: return {QColor(0, 0, 0, 26), QColor(255, 255, 255, 26)};
    case SemanticStyle::regularMaterial: return {QColor(250, 250, 250), QColor(50, 50, 52)};
    case SemanticStyle::systemSecondary: return {QColor(0, 0, 0, 128), QColor(255, 255, 255, 140)};
    }
    // Reached only by a value outside the enumeration; both colours are then invalid QColors.
    return {};
}

QColor windowColor(Appearance appearance)
{
    // These must stay on either side of the 0.5 in appearanceOf: 236 of 255 is a lightness of
    // about 0.93, 30 about 0.12.
    return appearance == Appearance::light ? QColor(236, 236, 236) : QColor(30, 30, 30);
}

int weightOf(FontWeight weight)
{
    switch (weight) {
    case FontWeight::regular: return QFont::Normal;
    case FontWeight::medium: return QFont::Medium;
    case FontWeight::semibold: return QFont::DemiBold;
    }
    return QFont::Normal;
}

} // namespace

Appearance appearanceOf(const QPalette& palette)
{
    // A lightness of exactly 0.5 counts as light.
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? Appearance::dark : Appearance::light;
}

Appearance appearanceOf(const QWidget& widget) { return appearanceOf(widget.palette()); }

QPalette paletteFor(Appearance appearance)
{
    const QColor window = windowColor(appearance);
    const QColor text = appearance == Appearance::light ? QColor(0, 0, 0, 217) : QColor(255, 255, 255, 217);
    const QColor base = appearance == Appearance::light ? QColor(255, 255, 255) : QColor(40, 40, 40);
    // This constructor derives the other roles from the one colour; the roles set below then
    // replace what it derived.
    QPalette palette(window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Button, base);
    palette.setColor(QPalette::Highlight, toQColor(VantrelDesignToken::Color::brandAccent));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

QColor semanticColor(SemanticStyle style, Appearance appearance)
{
    const StyleValues values = valuesOf(style);
    return appearance == Appearance::light ? values.light : values.dark;
}

QColor toQColor(const SRGBColor& color, double opacity)
{
    // The two opacities multiply: 0.5 in the colour and 0.5 asked for give 0.25. The product must
    // lie within 0 to 1, or Qt returns an invalid colour.
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.opacity * opacity));
}

QColor resolve(const DesignColor& color, Appearance appearance)
{
    if (color.kind == DesignColor::Kind::fixed)
        return toQColor(color.color, color.opacity);
    return platform::withOpacity(semanticColor(color.style, appearance), color.opacity);
}

QColor resolve(const DesignColor& color, const QWidget& widget) { return resolve(color, appearanceOf(widget)); }

QFont fontFor(const FontToken& token)
{
    QFont font = QApplication::font();
    // Qt takes whole pixels here, so the cast drops any fraction of the token's size.
    font.setPixelSize(static_cast<int>(token.size));
    font.setWeight(static_cast<QFont::Weight>(weightOf(token.weight)));
    return font;
}

} // namespace vantrel::design
