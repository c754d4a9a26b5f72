// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/SymbolRegistry.h"
#include "Platform/UI/SymbolView.h"
#include "tests/Support/TestRequirement.h"

#include <QIcon>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using Source = SymbolRegistry::Source;

// Checks where SymbolRegistry takes each symbol from (theme icon, own drawing or placeholder) and
// what it paints. The source tests read the registry's answers, some of them only with the Adwaita
// theme in use. The painting tests render into a transparent canvas and measure the pixels, with
// and without the theme. SymbolView is checked for its size and its name property.
bool themeIsAdwaita() { return QIcon::themeName() == QStringLiteral("Adwaita"); }

// What a symbol painted into the 24 by 24 box at (4, 4) of a transparent
// 32 by 32 canvas covers, in logical pixels, and whether every clearly
// covered pixel has the requested colour.
struct Coverage {
    QRect bounds;
    int coveredPixels = 0;
    bool onlyRequestedColour = true;
};

Coverage paintAndMeasure(const SymbolRegistry& registry, const std::string& name, QColor colour, qreal ratio)
{
    // The canvas is made in device pixels, 64 by 64 at ratio 2, while the painter below keeps
    // working in logical ones.
    QImage canvas(QSize(32, 32) * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    {
        // The painter lives in a block of its own so that it has finished with the canvas before
        // the pixels are read.
        QPainter painter(&canvas);
        registry.paint(painter, QRectF(4, 4, 24, 24), name, colour);
    }
    // Undoes the premultiplied alpha, so that the colour of a partly covered pixel can be compared
    // directly with the requested one.
    const QImage plain = canvas.convertToFormat(QImage::Format_ARGB32);
    Coverage coverage;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QColor pixel = plain.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            // Back from device to logical pixels, rounding down: at ratio 2, device column 9
            // belongs to logical column 4.
            coverage.bounds |= QRect(static_cast<int>(x / ratio), static_cast<int>(y / ratio), 1, 1);
            // Faint edge pixels count towards the bounds but not the colour, because at low alpha
            // the stored channels are too coarse to give the colour back exactly.
            if (pixel.alpha() < 160)
                continue;
            ++coverage.coveredPixels;
            if (std::abs(pixel.red() - colour.red()) > 2 || std::abs(pixel.green() - colour.green()) > 2 ||
                std::abs(pixel.blue() - colour.blue()) > 2)
                coverage.onlyRequestedColour = false;
        }
    }
    return coverage;
}

TEST(SymbolRegistryTest, TakesThemeIconsWhereTheThemeHasThemAndDrawsTheRest)
{
    TERVALIN_REQUIRE(themeIsAdwaita(), "the Adwaita icon theme is not in use (scripts/install-deps installs it)");
    const SymbolRegistry& registry = SymbolRegistry::standard();
    EXPECT_EQ(registry.source("exclamationmark.triangle.fill"), Source::theme);
    EXPECT_EQ(registry.themeIconName("exclamationmark.triangle.fill"), QStringLiteral("dialog-warning-symbolic"));
    EXPECT_EQ(registry.source("magnifyingglass"), Source::theme);
    EXPECT_EQ(registry.source("checkmark.circle.fill"), Source::drawing);
    EXPECT_EQ(registry.source("pin.slash"), Source::drawing);
    EXPECT_EQ(registry.source("no.such.symbol"), Source::placeholder);
    EXPECT_FALSE(registry.knows("no.such.symbol"));
}

TEST(SymbolRegistryTest, EveryIconNameOfTheTableExistsInTheTheme)
{
    TERVALIN_REQUIRE(themeIsAdwaita(), "the Adwaita icon theme is not in use (scripts/install-deps installs it)");
    for (const SymbolEntry& entry : SymbolRegistry::standardEntries()) {
        for (const char* iconName : entry.themeNames) {
            // An entry may have fewer icon names than slots; the empty ones are null.
            if (iconName != nullptr) {
                EXPECT_TRUE(QIcon::hasThemeIcon(QString::fromLatin1(iconName))) << entry.name << " " << iconName;
            }
        }
    }
}

TEST(SymbolRegistryTest, WithoutTheThemeEverySymbolIsDrawnOrAPlaceholder)
{
    // With the theme switched off, a symbol that has a drawing falls back to it, and one known
    // only by its theme icon becomes a placeholder.
    const SymbolRegistry registry(SymbolRegistry::standardEntries(), false);
    EXPECT_EQ(registry.source("magnifyingglass"), Source::drawing);
    EXPECT_EQ(registry.source("gearshape"), Source::placeholder);
    EXPECT_TRUE(registry.themeIconName("magnifyingglass").isEmpty());
}

// The parameters are the symbol's name, the device pixel ratio and whether the theme may be used.
class SymbolPaintingTest : public ::testing::TestWithParam<std::tuple<std::string, qreal, bool>> {};

TEST_P(SymbolPaintingTest, PaintsOnlyInsideItsBoxInTheRequestedColour)
{
    const auto& [name, ratio, useTheme] = GetParam();
    const SymbolRegistry registry(SymbolRegistry::standardEntries(), useTheme);
    const QColor colour(46, 191, 107);
    const Coverage coverage = paintAndMeasure(registry, name, colour, ratio);
    // Covered pixels are device pixels, so the threshold grows with the square of the ratio: more
    // than 20 at ratio 1, more than 80 at ratio 2.
    EXPECT_GT(coverage.coveredPixels, static_cast<int>(20 * ratio * ratio)) << name;
    EXPECT_TRUE(QRect(4, 4, 24, 24).contains(coverage.bounds)) << name;
    EXPECT_TRUE(coverage.onlyRequestedColour) << name;
}

// Six names, two ratios and both theme settings make 24 cases. The unknown name holds the
// placeholder to the same box and colour.
INSTANTIATE_TEST_SUITE_P(
    Symbols, SymbolPaintingTest,
    ::testing::Combine(::testing::Values("checkmark.circle.fill", "exclamationmark.triangle.fill", "pin.slash",
                                         "magnifyingglass", "xmark.circle.fill", "unknown.symbol"),
                       ::testing::Values(1.0, 2.0), ::testing::Bool()));

TEST(SymbolViewTest, KeepsItsSymbolNameAsAPropertyAndIsAsLargeAsItsSymbol)
{
    SymbolView view(QStringLiteral("pin"), 16, Qt::black);
    EXPECT_EQ(view.property("symbolName").toString(), QStringLiteral("pin"));
    EXPECT_EQ(view.sizeHint(), QSize(16, 16));
    // The property is read by name again after the change, so it must follow the setter and not
    // keep the constructor's value.
    view.setSymbolName(QStringLiteral("pin.slash"));
    EXPECT_EQ(view.property("symbolName").toString(), QStringLiteral("pin.slash"));
}

} // namespace
} // namespace platform
