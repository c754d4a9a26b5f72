// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/VantrelToggleStyle.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <QCheckBox>
#include <QImage>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vantrel::design {
namespace {

using platform::testing::runEventsUntil;

// Each test starts with a shown, unchecked box that already wears the style. The style is declared
// before the box and so destroyed after it, which matters because setStyle() does not take
// ownership.
class VantrelToggleStyleTest : public ::testing::Test {
protected:
    VantrelToggleStyleTest()
    {
        // The style comes before the size, since it decides how much room the label and switch ask
        // for.
        toggle.setStyle(&style);
        toggle.resize(toggle.sizeHint());
        toggle.show();
    }

    // The colour in the middle of the switch's right half, where the track
    // shows beside a knob at the left.
    QColor trackColourBesideKnob()
    {
        // subElementRect() takes a pointer to the option, which is why option() returns a
        // reference to a member and not a temporary.
        const QRect indicator = style.subElementRect(QStyle::SE_CheckBoxIndicator, &option(), &toggle);
        const QImage image = toggle.grab().toImage();
        // The switch is 36 wide, so the sampled pixel lies 31 to the right of its left edge.
        return image.pixelColor(indicator.right() - 4, indicator.center().y());
    }

    const QStyleOptionButton& option()
    {
        // initFrom() copies what any widget has, such as its rectangle and state, but not the
        // text, which is added below. Filling it at each call keeps it in step with the box.
        option_.initFrom(&toggle);
        option_.text = toggle.text();
        return option_;
    }

    VantrelToggleStyle style;
    QCheckBox toggle{QStringLiteral("Show clock")};
    QStyleOptionButton option_;
};

TEST_F(VantrelToggleStyleTest, PutsTheLabelFirstAndTheSwitchAtTheTrailingEdge)
{
    const QRect indicator = style.subElementRect(QStyle::SE_CheckBoxIndicator, &option(), &toggle);
    const QRect label = style.subElementRect(QStyle::SE_CheckBoxContents, &option(), &toggle);
    EXPECT_EQ(indicator.size(), QSize(36, 20));
    EXPECT_LT(label.right(), indicator.left());
    // Counts the free pixels between the two: a label ending at 70 puts the switch at 79.
    EXPECT_EQ(indicator.left() - label.right() - 1, 8);
    EXPECT_GE(toggle.width(), 36 + 8 + toggle.fontMetrics().horizontalAdvance(toggle.text()));
}

TEST_F(VantrelToggleStyleTest, ATapMovesTheKnobWithTheSpringAndAValueFromOutsideShowsAtOnce)
{
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    // Measured before events run, so the knob has hardly left its start.
    EXPECT_LT(VantrelToggleStyle::knobPosition(toggle), 0.5);
    qreal furthest = 0;
    EXPECT_TRUE(runEventsUntil([&] {
        furthest = std::max(furthest, VantrelToggleStyle::knobPosition(toggle));
        return VantrelToggleStyle::knobPosition(toggle) == 1.0;
    }));
    EXPECT_GT(furthest, 1.0); // the spring overshoots a little

    toggle.setChecked(false);
    EXPECT_EQ(VantrelToggleStyle::knobPosition(toggle), 0.0);

    toggle.setFocus();
    // A key press counts as the user's action, so the knob travels again, starting from the 0.0 it
    // was just set to.
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_LT(VantrelToggleStyle::knobPosition(toggle), 0.5);
}

TEST_F(VantrelToggleStyleTest, TheTrackTakesTheBrandAccentWhenOn)
{
    const QColor offColour = trackColourBesideKnob();
    // A value set from the program shows at once, so the picture can be taken without waiting for
    // the spring.
    toggle.setChecked(true);
    // The knob is now at the right, so the track is sampled near the left edge, opposite to the
    // side used for the off colour.
    const QColor onTrack = toggle.grab().toImage().pixelColor(
        style.subElementRect(QStyle::SE_CheckBoxIndicator, &option(), &toggle).left() + 4,
        style.subElementRect(QStyle::SE_CheckBoxIndicator, &option(), &toggle).center().y());
    // The accent is resolved for the appearance the box is in, so the test holds in light and dark
    // alike.
    const QColor accent = resolve(DesignColor::fixedColor(VantrelDesignToken::Color::brandAccent), appearanceOf(toggle));
    EXPECT_NEAR(onTrack.red(), accent.red(), 3);
    EXPECT_NEAR(onTrack.green(), accent.green(), 3);
    EXPECT_NEAR(onTrack.blue(), accent.blue(), 3);
    EXPECT_NE(offColour, onTrack);
}

TEST_F(VantrelToggleStyleTest, LetsGoOfAToggleThatTakesAnotherStyle)
{
    // A null style hands the box back to the application's style.
    toggle.setStyle(nullptr);
    toggle.setChecked(true);
    // With no animation left for the box, the position follows from its checked state alone.
    EXPECT_EQ(VantrelToggleStyle::knobPosition(toggle), 1.0);
    // The helper object that the style keeps under the box has to go too, or it would stay for as
    // long as the box lives.
    EXPECT_TRUE(toggle.findChildren<QObject*>(QStringLiteral("vantrelToggleAnimator")).isEmpty());
}

} // namespace
} // namespace vantrel::design
