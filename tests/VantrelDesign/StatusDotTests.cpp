// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/StatusDot.h"

#include <QImage>

#include <gtest/gtest.h>

namespace vantrel::design {
namespace {

// Paints the widget without its window background, so the alpha read back is that of the dot and
// not of a filled backdrop. The pixel at 4, 4 lies in the middle of an 8 by 8 dot.
QColor centreColour(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32).pixelColor(4, 4);
}

TEST(StatusDotTest, IsAnEightPixelDotAnnouncedByItsStatus)
{
    StatusDot dot(VantrelStatus::active);
    EXPECT_EQ(dot.size(), QSize(8, 8));
    EXPECT_EQ(dot.accessibleName(), QStringLiteral("Status: active"));
    // The name has to follow a later change of status, not just the one given at construction.
    dot.setStatus(VantrelStatus::needsAttention);
    EXPECT_EQ(dot.accessibleName(), QStringLiteral("Status: needs attention"));
    dot.setStatus(VantrelStatus::off);
    EXPECT_EQ(dot.accessibleName(), QStringLiteral("Status: off"));
}

TEST(StatusDotTest, PaintsItsTintForTheAppearanceItIsIn)
{
    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        for (const auto status : {VantrelStatus::active, VantrelStatus::needsAttention, VantrelStatus::off}) {
            StatusDot dot(status);
            // The palette alone tells the dot its appearance.
            dot.setPalette(paletteFor(appearance));
            const QColor expected = resolve(tint(status), appearance);
            const QColor painted = centreColour(dot);
            EXPECT_NEAR(painted.alpha(), expected.alpha(), 1);
            // Colours get a wider tolerance than alpha, because they are multiplied by alpha for
            // painting and divided again when read, which rounds them.
            EXPECT_NEAR(painted.red(), expected.red(), 2);
            EXPECT_NEAR(painted.green(), expected.green(), 2);
            EXPECT_NEAR(painted.blue(), expected.blue(), 2);
        }
    }
}

} // namespace
} // namespace vantrel::design
