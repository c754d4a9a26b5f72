// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/TrayOSDController.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using vantrel::core::TrayOSDConfig;
using vantrel::core::TrayOSDPosition;
using vantrel::core::TrayOSDStyle;

// A window that keeps what it was told.
class RecordingPanel final : public TrayOSDPanel {
public:
    void setCard(TrayOSDKind shownKind, TrayOSDStyle shownStyle) override
    {
        kind = shownKind;
        style = shownStyle;
    }
    // A fixed size keeps the expected positions simple: on a width of 1440 the left edge is (1440
    // - 318) / 2 = 561.
    double width() const override { return 318; }
    double height() const override { return 92; }
    void setFrame(const platform::ScreenRect& placed) override { frame = placed; }
    void setAlpha(double alpha) override { alpha_ = alpha; }
    double alpha() const override { return alpha_; }
    void orderFront() override
    {
        visible = true;
        ++frontCount;
    }
    void orderOut() override { visible = false; }
    bool isVisible() const override { return visible; }

    TrayOSDKind kind = TrayOSDKind::volume;
    TrayOSDStyle style = TrayOSDStyle::windows;
    platform::ScreenRect frame;
    bool visible = false;
    int frontCount = 0;

private:
    // Starts opaque, so an alpha of 0 right after a show can only have been set by the controller.
    double alpha_ = 1;
};

class ScriptedScreens final : public ShellScreens {
public:
    std::optional<ScreenFrames> mainScreen() const override { return main; }
    // Ignores the rectangle: there is one screen at most, and clearing main takes it away from
    // both lookups.
    std::optional<ScreenFrames> screenContaining(const platform::ScreenRect&) const override { return main; }
    ScreenPoint pointerLocation() const override { return {}; }

    // The full frame comes first, then the free area, which leaves out 25 at the top. Y grows
    // downwards, so the free area ends at 25 + 875 = 900.
    std::optional<ScreenFrames> main = ScreenFrames{{0, 0, 1440, 900}, {0, 25, 1440, 875}};
};

class TrayOSDControllerTest : public ::testing::Test {
protected:
    void advance(double seconds) { scheduler.advance(platform::seconds(seconds)); }

    // The scheduler, the screens and the two panel members stand before the controller, which is
    // built from the first two and whose factory writes the others. Members are destroyed in
    // reverse order, so the controller goes first.
    platform::VirtualScheduler scheduler;
    ScriptedScreens screens;
    // Not owned: the controller receives the window, and this stays null until the factory has
    // run.
    RecordingPanel* panel = nullptr;
    int panelsMade = 0;
    TrayOSDController controller{scheduler, screens, [this] {
                                     ++panelsMade;
                                     auto made = std::make_unique<RecordingPanel>();
                                     // The address is taken before ownership leaves with the
                                     // return.
                                     panel = made.get();
                                     return made;
                                 }};
    const TrayOSDConfig settings{true, TrayOSDPosition::bottomCenter, TrayOSDStyle::windows};
};

TEST_F(TrayOSDControllerTest, FadesInShowsAndFadesOutAfterOneAndATenthSeconds)
{
    controller.show(TrayOSDKind::volume, settings);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(panel->alpha(), 0) << "it fades in from transparent";
    advance(0.05);
    EXPECT_GT(panel->alpha(), 0.5) << "ease-out: more than half way at half time";
    EXPECT_LT(panel->alpha(), 1);
    advance(0.1);
    EXPECT_EQ(panel->alpha(), 1);

    // 0.15 s have passed, so this stops at 1.099 s, just short of the start of the fade out.
    advance(1.1 - 0.15 - 0.001);
    EXPECT_EQ(panel->alpha(), 1) << "still fully up just before 1.1 s";
    // Moves to 1.18 s, half way through the fade of 0.16 s.
    advance(0.001 + 0.08);
    EXPECT_TRUE(panel->visible) << "fading";
    EXPECT_LT(panel->alpha(), 1);
    EXPECT_GT(panel->alpha(), 0);
    // Moves to 1.261 s, just past the end at 1.1 + 0.16 = 1.26 s.
    advance(0.08 + 0.001);
    EXPECT_FALSE(panel->visible) << "ordered out 0.16 s after the fade began";
    EXPECT_EQ(panel->alpha(), 1) << "and ready for the next showing";
    scheduler.advance(platform::seconds(5));
    EXPECT_FALSE(panel->visible);
}

TEST_F(TrayOSDControllerTest, HeldKeysRestartTheCardAndOnlyTheLastShowHidesIt)
{
    // Presses fall at 0, 0.3, 0.6 and 0.9 s and the loop ends at 1.2 s. Each show must cancel the
    // hiding set by the one before, or the first would take the card away at 1.26 s.
    for (int press = 0; press < 4; ++press) {
        controller.show(TrayOSDKind::volume, settings);
        EXPECT_EQ(panel->alpha(), 0) << "each press fades in afresh";
        advance(0.3);
        EXPECT_TRUE(panel->visible) << press;
    }
    EXPECT_EQ(panelsMade, 1) << "one window for every showing";
    // The last press was at 0.9 s: the card stays until 0.9 + 1.1 + 0.16.
    advance(1.1 - 0.3 + 0.1);
    // The clock is at 1.2 + 0.9 = 2.1 s, inside the last press's fade from 2.0 to 2.16 s; the next
    // step passes its end.
    EXPECT_TRUE(panel->visible);
    advance(0.1);
    EXPECT_FALSE(panel->visible);
}

TEST_F(TrayOSDControllerTest, AKeyPressedDuringTheFadeKeepsTheCard)
{
    controller.show(TrayOSDKind::volume, settings);
    advance(1.1 + 0.08);
    ASSERT_TRUE(panel->visible);
    ASSERT_LT(panel->alpha(), 1) << "the fade out is under way";

    controller.show(TrayOSDKind::brightness, settings);
    // The first fade would have ended 0.08 s from here; its end must leave
    // the new card up.
    advance(0.2);
    // 1.38 s from the start, beyond the 1.26 s at which the first fade would have ordered the
    // window out.
    EXPECT_TRUE(panel->visible);
    EXPECT_EQ(panel->alpha(), 1);
    EXPECT_EQ(panel->kind, TrayOSDKind::brightness);
    advance(1.1 - 0.2 + 0.16 + 0.01);
    EXPECT_FALSE(panel->visible) << "1.1 s after the second press it goes as usual";
}

TEST_F(TrayOSDControllerTest, ASecondKindTakesOverTheCardAtOnce)
{
    controller.show(TrayOSDKind::volume, settings);
    advance(0.5);
    controller.show(TrayOSDKind::brightness, {true, TrayOSDPosition::center, TrayOSDStyle::compact});
    // Read before the clock moves, so the change of kind and style cannot wait for the first card
    // to go.
    EXPECT_EQ(panel->kind, TrayOSDKind::brightness);
    EXPECT_EQ(panel->style, TrayOSDStyle::compact);
    advance(1.1 + 0.16 + 0.01);
    EXPECT_FALSE(panel->visible);
}

TEST_F(TrayOSDControllerTest, StandsInTheMiddleOrAboveTheBottomOfTheFreeArea)
{
    const platform::ScreenRect visible{0, 25, 1440, 875};
    // The bottom of the free area less a gap of 110 and the card's height: 900 - 110 - 92 = 698.
    EXPECT_EQ(trayOSDFrame(visible, 318, 92, TrayOSDPosition::bottomCenter),
              (platform::ScreenRect{561, 25 + 875 - 110 - 92, 318, 92}));
    EXPECT_EQ(trayOSDFrame(visible, 318, 92, TrayOSDPosition::center),
              (platform::ScreenRect{561, 25 + (875 - 92) / 2.0, 318, 92}));

    // A screen that does not start at 0 shows that the origin is added: x is 1440 + 960 - 159 =
    // 2241 and y is 1032 - 110 - 92 = 830.
    screens.main = ScreenFrames{{1440, 0, 1920, 1080}, {1440, 0, 1920, 1032}};
    controller.show(TrayOSDKind::volume, settings);
    EXPECT_EQ(panel->frame, (platform::ScreenRect{1440 + 960 - 159, 1032 - 110 - 92, 318, 92}));
}

TEST_F(TrayOSDControllerTest, ShowsNothingWithoutAScreen)
{
    screens.main.reset();
    controller.show(TrayOSDKind::volume, settings);
    EXPECT_EQ(panelsMade, 0);
    // Longer than a whole showing of 1.26 s, so a timer left behind would run here with no window
    // to act on.
    advance(2);
}

} // namespace
} // namespace tervalin::app
