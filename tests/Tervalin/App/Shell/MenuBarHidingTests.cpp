// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tervalin::app {
namespace {

using platform::seconds;

// Drives the menu bar hiding controller on a simulated desktop: a test places the pointer,
// advances the virtual clock and reads the divider's length. A pointer move takes effect as the
// clock runs, so an advance comes between each move and what is expected of it. The controller is
// built from the world's status bar, defaults, scheduler, screens and hint, so the world has to be
// declared before it and outlive it.
class MenuBarHidingTest : public ::testing::Test {
protected:
    testing::ShellWorld world;
    MenuBarHidingController controller{world.statusBar, *world.app.defaults, world.app.scheduler, world.screens,
                                       world.hint, platform::StatusItemImage{.symbolName = "divider"}};
    // The scripted main screen's width plus 200, so 2120. A test that changes that width needs
    // another value.
    static constexpr double hidden = 1920 + 200;
};

TEST_F(MenuBarHidingTest, SwitchingOnInstallsTheDividerAtTheHiddenLengthAndShowsTheHintOnce)
{
    controller.setEnabled(true);
    ASSERT_TRUE(controller.isInstalled());
    EXPECT_EQ(controller.length().get(), hidden);
    EXPECT_TRUE(controller.tucksItemsAway());
    EXPECT_EQ(world.hint.showings, 1);
    world.app.scheduler.advance(seconds(12.01));
    EXPECT_FALSE(world.hint.shown) << "closed after 12 s";

    controller.setEnabled(true);
    controller.remove();
    controller.install();
    EXPECT_EQ(world.hint.showings, 1) << "the hint is shown on the first installation only";
    // Removing and installing again leaves one divider, not a second beside the first.
    EXPECT_EQ(world.statusBar.items().size(), 1u);
}

TEST_F(MenuBarHidingTest, PeekingInTheRightHalfOfTheBarShrinksTheDividerOverTwelveSteps)
{
    controller.setEnabled(true);
    world.screens.pointer = {400, 10};
    world.app.scheduler.advance(seconds(0.2));
    EXPECT_FALSE(controller.revealed()) << "left half: no reveal";

    std::vector<double> lengths;
    auto watch = controller.length().subscribe([&](double length) { lengths.push_back(length); });
    world.screens.pointer = {1500, 10};
    world.app.scheduler.advance(seconds(0.08));
    ASSERT_TRUE(controller.revealed());
    world.app.scheduler.advance(seconds(0.25));
    // Exactly twelve also shows that subscribing does not deliver the current length by itself.
    ASSERT_EQ(lengths.size(), 12u);
    // The easing is cubic and fastest at first: step one of twelve covers 1 - (11/12)^3, about
    // 0.23, of the way from 2120 to 26, which gives about 1638.9.
    EXPECT_NEAR(lengths.front(), hidden + (26 - hidden) * (1 - std::pow(11.0 / 12, 3)), 1e-9);
    EXPECT_EQ(lengths.back(), 26);
    EXPECT_FALSE(controller.tucksItemsAway());

    world.screens.pointer = {1500, 400};
    world.app.scheduler.advance(seconds(0.5));
    EXPECT_FALSE(controller.revealed());
    EXPECT_EQ(controller.length().get(), hidden);
}

TEST_F(MenuBarHidingTest, WithoutABarAtTheTopTheBandIsStillTwentyFourHigh)
{
    world.screens.main = ScreenFrames{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}};
    controller.setEnabled(true);
    // The work area equals the screen, so no bar gives the band its depth. The limit itself
    // counts: 24 is inside, 25 outside.
    world.screens.pointer = {1500, 24};
    world.app.scheduler.advance(seconds(0.1));
    EXPECT_TRUE(controller.revealed());
    world.screens.pointer = {1500, 25};
    world.app.scheduler.advance(seconds(0.1));
    EXPECT_FALSE(controller.revealed());
}

TEST_F(MenuBarHidingTest, ATrayOnABottomPanelIsPeekedAtFromTheBottomNotTheTop)
{
    // The work area leaves 28 free at the top and 1080 - (28 + 1008) = 44 at the bottom. The
    // divider's frame set below, from 1050 to 1074, lies in the bottom strip.
    world.screens.main = ScreenFrames{{0, 0, 1920, 1080}, {0, 28, 1920, 1008}};
    world.screens.itemScreen = world.screens.main;
    controller.setEnabled(true);
    ASSERT_EQ(world.statusBar.items().size(), 1u);
    world.statusBar.items().front()->setFrame(platform::ScreenRect{1800, 1050, 24, 24});
    world.screens.pointer = {1500, 10};
    world.app.scheduler.advance(seconds(0.2));
    EXPECT_FALSE(controller.revealed()) << "the top bar holds no tray";
    world.screens.pointer = {1700, 1070};
    world.app.scheduler.advance(seconds(0.1));
    EXPECT_TRUE(controller.revealed());
    world.screens.pointer = {300, 1070};
    world.app.scheduler.advance(seconds(0.1));
    EXPECT_TRUE(controller.revealed()) << "still on the panel";
    world.screens.pointer = {300, 500};
    world.app.scheduler.advance(seconds(0.1));
    EXPECT_FALSE(controller.revealed());
}

TEST_F(MenuBarHidingTest, ANewAnimationStartsFromTheLengthReachedSoFar)
{
    controller.setEnabled(true);
    world.screens.pointer = {1500, 10};
    // Stops partway through the twelve steps, the half step keeping clear of a step's own moment.
    // No further shrinking step may come before the controller notices that the pointer left,
    // since the first length recorded must already be larger.
    world.app.scheduler.advance(seconds(0.08 + 4.5 / 60));
    const double reached = controller.length().get();
    ASSERT_LT(reached, hidden);
    ASSERT_GT(reached, 26);
    world.screens.pointer = {1500, 400};
    std::vector<double> lengths;
    auto watch = controller.length().subscribe([&](double length) { lengths.push_back(length); });
    world.app.scheduler.advance(seconds(0.3));
    ASSERT_FALSE(lengths.empty());
    EXPECT_GT(lengths.front(), reached);
    EXPECT_LT(lengths.front(), hidden);
}

TEST_F(MenuBarHidingTest, SwitchingOffWhileRevealedRemovesTheDivider)
{
    controller.setEnabled(true);
    world.screens.pointer = {1500, 10};
    world.app.scheduler.advance(seconds(0.5));
    ASSERT_TRUE(controller.revealed());
    controller.setEnabled(false);
    EXPECT_FALSE(controller.isInstalled());
    EXPECT_FALSE(controller.revealed());
    EXPECT_FALSE(controller.tucksItemsAway());
    EXPECT_TRUE(world.statusBar.items().empty());
    // The key is read at launch, so hiding stays off at the next start as well.
    EXPECT_EQ(world.app.defaults->boolValue(MenuBarHidingController::enabledKey), false);
}

} // namespace
} // namespace tervalin::app
