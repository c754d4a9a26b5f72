// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/VantrelDesignToken.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace vantrel::design {
namespace {

using Token = VantrelDesignToken;

// Pins the design constants and follows them into Qt: colour tokens become QColor, font tokens
// become QFont, and semantic colours are resolved against the appearance read back from a palette.
// A change to a token value has to be made here as well. The font and widget tests need a running
// QApplication, because they use its default font and create widgets.
TEST(DesignTokenTest, SpacingAndRadiiHaveTheirValues)
{
    EXPECT_EQ(Token::Spacing::xSmall, 4);
    EXPECT_EQ(Token::Spacing::small, 8);
    EXPECT_EQ(Token::Spacing::medium, 12);
    EXPECT_EQ(Token::Spacing::large, 20);
    EXPECT_EQ(Token::Spacing::xLarge, 28);
    EXPECT_EQ(Token::Radius::control, 8);
    EXPECT_EQ(Token::Radius::card, 12);
}

TEST(DesignTokenTest, BrandColoursKeepTheirExactComponentsAtFullOpacity)
{
    EXPECT_EQ(Token::Color::brandAccent, (SRGBColor{0.23, 0.44, 0.97, 1}));
    EXPECT_EQ(Token::Color::success, (SRGBColor{0.18, 0.75, 0.42, 1}));
    EXPECT_EQ(Token::Color::warning, (SRGBColor{0.96, 0.65, 0.14, 1}));
    EXPECT_EQ(Token::Color::danger, (SRGBColor{0.90, 0.28, 0.30, 1}));

    // QColor keeps 16 bits per component, so 0.23 returns only nearly exact. The tolerance still
    // rules out a detour through 8 bits, where 0.23 becomes 59/255, about 0.2314.
    const QColor accent = toQColor(Token::Color::brandAccent);
    EXPECT_NEAR(accent.redF(), 0.23, 1e-4);
    EXPECT_NEAR(accent.greenF(), 0.44, 1e-4);
    EXPECT_NEAR(accent.blueF(), 0.97, 1e-4);
    EXPECT_EQ(accent.alpha(), 255);
    EXPECT_EQ(accent, toQColor(Token::Color::brandAccent));
}

TEST(DesignTokenTest, FontsAreTheSystemFontAtTheirSizeAndWeight)
{
    struct Row {
        FontToken token;
        double size;
        FontWeight weight;
        QFont::Weight qtWeight;
    };
    const Row rows[] = {
        {Token::Font::largeTitle, 28, FontWeight::semibold, QFont::DemiBold},
        {Token::Font::title, 20, FontWeight::semibold, QFont::DemiBold},
        {Token::Font::headline, 15, FontWeight::semibold, QFont::DemiBold},
        {Token::Font::body, 13, FontWeight::regular, QFont::Normal},
        {Token::Font::caption, 11, FontWeight::regular, QFont::Normal},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.token, (FontToken{row.size, row.weight}));
        const QFont font = fontFor(row.token);
        // The size must be set in pixels; a font sized in points reports a pixelSize of -1.
        EXPECT_EQ(font.pixelSize(), static_cast<int>(row.size));
        EXPECT_EQ(font.weight(), row.qtWeight);
        EXPECT_EQ(font.family(), QApplication::font().family());
    }
}

TEST(AppearanceTest, TheAppearanceTravelsWithThePalette)
{
    // The palette is the sole carrier of the appearance, so appearanceOf must recover what
    // paletteFor was given.
    EXPECT_EQ(appearanceOf(paletteFor(Appearance::light)), Appearance::light);
    EXPECT_EQ(appearanceOf(paletteFor(Appearance::dark)), Appearance::dark);

    QWidget window;
    window.setPalette(paletteFor(Appearance::dark));
    // The window owns the label and deletes it, so there is no delete here.
    auto* label = new DesignLabel(QStringLiteral("Text"), Token::Font::body,
                                  DesignColor::semantic(SemanticStyle::secondary), &window);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), semanticColor(SemanticStyle::secondary, Appearance::dark));

    // Only the window is told of the change. The label, already built, must notice its inherited
    // palette changing and resolve its semantic colour again.
    window.setPalette(paletteFor(Appearance::light));
    EXPECT_EQ(label->palette().color(QPalette::WindowText),
              semanticColor(SemanticStyle::secondary, Appearance::light));
}

TEST(AppearanceTest, SemanticColoursAtAnOpacityScaleTheirOwnAlpha)
{
    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        const QColor base = semanticColor(SemanticStyle::systemSecondary, appearance);
        const QColor faded = resolve(DesignColor::semantic(SemanticStyle::systemSecondary, 0.55), appearance);
        // rgb() reports an opaque alpha, so this compares the colour channels alone.
        EXPECT_EQ(faded.rgb(), base.rgb());
        // The opacity multiplies the alpha the style already has: a base of 0.6 would give 0.33,
        // not 0.55. One 8-bit step is allowed for rounding.
        EXPECT_NEAR(faded.alphaF(), base.alphaF() * 0.55, 1.0 / 255);
    }
}

} // namespace
} // namespace vantrel::design
