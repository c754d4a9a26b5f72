// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellWorld.h"

#include "Tervalin/App/Shell/ShellTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace tervalin::app {
namespace {

using platform::seconds;

// Checks the tray, clock and screenshot items by clicking simulated status items and reading the
// menus, popover, alerts and settings window that result. A test sets availability and features on
// the world first, then calls launch(), and only after that uses the helpers, which need the shell
// and its runtime. Configuration changes go through the runtime's model and reach the items once
// the queued work has run. Time moves only when a test advances the scheduler, so clock titles can
// be compared exactly.
class StatusItemsTest : public ::testing::Test {
protected:
    VantrelApp& launch()
    {
        VantrelApp& app = world.makeShell();
        // Runs the launch steps before it returns, so the items are there at once. The runtime's
        // own start waits for the clock to advance or for a click that needs it.
        app.finishLaunching();
        return app;
    }
    void updateConfig(const std::function<void(vantrel::core::VantrelConfig&)>& change)
    {
        // Changes a copy of the current configuration, so the other settings keep their values.
        vantrel::core::VantrelConfig config = world.runtime->model().config.get();
        change(config);
        world.runtime->model().updateConfig(config);
        // Runs what the change queued without moving the clock on, so the items have followed it
        // when this returns.
        world.app.scheduler.runUntilIdle();
    }
    platform::SimStatusItem* clockItem() const
    {
        // The cast holds because the world's status bar makes only simulated items. With the clock
        // switched off the pointer is null and stays null.
        return static_cast<platform::SimStatusItem*>(world.shell->statusItems().trayClockItem());
    }
    platform::SimStatusItem& screenshotItem() const
    {
        return *static_cast<platform::SimStatusItem*>(world.shell->statusItems().screenshotItem());
    }

    testing::ShellWorld world;
};

TEST_F(StatusItemsTest, TheClockItemFollowsTheSwitchShowsTheTimeAtOnceAndRefreshesEveryThirtySeconds)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    ::setenv("LC_ALL", "C", 1);
    // The virtual clock starts at midnight, Thursday 1 January 2026, UTC.
    const auto at = [](int minute) {
        // Zeroed first, which leaves the month at January and the hour at midnight. Years count
        // from 1900, so 126 is 2026, and the weekday is given because formatting does not work it
        // out from the date.
        std::tm time{};
        time.tm_year = 126;
        time.tm_mday = 1;
        time.tm_wday = 4;
        time.tm_min = minute;
        return trayClockTitle(time, "C");
    };
    // Checks the helper before its titles serve as the expected values; midnight reads as 12 on a
    // twelve-hour clock.
    ASSERT_NE(at(0).find("Thu 12:00"), std::string::npos) << at(0);
    launch();
    ASSERT_NE(clockItem(), nullptr);
    EXPECT_EQ(clockItem()->title(), at(0));

    updateConfig([](auto& config) { config.tray.clockFlyout = false; });
    EXPECT_EQ(clockItem(), nullptr);
    EXPECT_EQ(world.statusBar.items().size(), 2u);

    // Two minutes pass without a clock item, so the one made next must read the time afresh
    // instead of showing the title from launch.
    world.app.scheduler.advance(seconds(120));
    updateConfig([](auto& config) { config.tray.clockFlyout = true; });
    ASSERT_NE(clockItem(), nullptr);
    EXPECT_EQ(clockItem()->title(), at(2));
    // Now 150 s after midnight, still 12:02; the next 30 s reach 180 s and 12:03.
    world.app.scheduler.advance(seconds(30));
    EXPECT_EQ(clockItem()->title(), at(2));
    world.app.scheduler.advance(seconds(30));
    EXPECT_EQ(clockItem()->title(), at(3));
}

// One time in one locale, with the parts its title must have and those it must not. The second
// list catches a title that mixes two styles, such as 17 beside PM.
struct ClockCase {
    const char* locale;
    int hour;
    std::vector<std::string> contains;
    std::vector<std::string> lacks;
};

class TrayClockTitleTest : public ::testing::TestWithParam<ClockCase> {};

// The weekday, hour and minute as the user's locale writes them: twelve
// hours with a marker where the locale counts so, twenty-four elsewhere.
TEST_P(TrayClockTitleTest, WritesTheWeekdayAndTimeTheLocalesWay)
{
    std::tm time{};
    time.tm_year = 126;
    time.tm_mon = 0;
    time.tm_mday = 3;
    time.tm_wday = 6;
    time.tm_hour = GetParam().hour;
    // A single digit, so the minute's leading zero is tested in every row.
    time.tm_min = 5;
    const std::string title = trayClockTitle(time, GetParam().locale);
    for (const std::string& part : GetParam().contains)
        EXPECT_NE(title.find(part), std::string::npos) << title << " lacks " << part;
    for (const std::string& part : GetParam().lacks)
        EXPECT_EQ(title.find(part), std::string::npos) << title << " has " << part;
}

// Hours 12 and 0 are the two that a plain remainder by twelve would write as 0. The German row
// also rules out "Sat", since "Sa" alone would be found inside the English name.
INSTANTIATE_TEST_SUITE_P(
    Locales, TrayClockTitleTest,
    ::testing::Values(ClockCase{"en_US.UTF-8", 17, {"Sat", "5:05", "PM"}, {"17"}},
                      ClockCase{"en_US.UTF-8", 12, {"Sat", "12:05", "PM"}, {}},
                      ClockCase{"C", 0, {"Sat", "12:05", "AM"}, {}},
                      ClockCase{"de_DE.UTF-8", 17, {"Sa", "17:05"}, {"PM", "Sat"}},
                      ClockCase{"fr_FR.UTF-8", 9, {"sam.", "09:05"}, {"AM"}}));

TEST_F(StatusItemsTest, SwitchingScreenshotsOffHidesTheCameraItemWithoutRemovingIt)
{
    launch();
    updateConfig([](auto& config) { config.screenshot.enabled = false; });
    EXPECT_FALSE(screenshotItem().isVisible());
    // Still three: the item is only invisible, whereas the clock is removed when it is switched
    // off.
    EXPECT_EQ(world.statusBar.items().size(), 3u);
    updateConfig([](auto& config) { config.screenshot.enabled = true; });
    EXPECT_TRUE(screenshotItem().isVisible());
}

TEST_F(StatusItemsTest, ALeftClickOpensTheScreenshotMenuAndARightOrControlClickCapturesARegion)
{
    int captures = 0;
    world.features.captureRegion = [&] { ++captures; };
    launch();
    screenshotItem().click({platform::MouseButton::left, platform::noModifier});
    ASSERT_EQ(screenshotItem().poppedUpMenus().size(), 1u);
    EXPECT_EQ(captures, 0);
    // Opening the menu needs no runtime, and no time has passed that would start it.
    EXPECT_FALSE(world.runtime->didStart());

    screenshotItem().click({platform::MouseButton::right, platform::noModifier});
    screenshotItem().click({platform::MouseButton::left, platform::controlModifier});
    EXPECT_EQ(captures, 2);
    EXPECT_TRUE(world.runtime->didStart()) << "a capture starts the runtime at once";
    // Still the one menu from the left click; neither capture opened another.
    EXPECT_EQ(screenshotItem().poppedUpMenus().size(), 1u);
}

TEST_F(StatusItemsTest, TheScreenshotMenuEnablesWhatExistsAndCountsTheHistory)
{
    bool lastRegion = false;
    int history = 0;
    world.features.captureRegion = [] {};
    world.features.captureLastRegion = [] {};
    world.features.reopenLastScreenshot = [] {};
    world.features.showScreenshotHistory = [] {};
    // Reads the variable at each call, so a test can change the answer after launch.
    world.features.hasLastRegion = [&] { return lastRegion; };
    world.features.hasLastScreenshot = [] { return false; };
    world.features.screenshotHistoryCount = [&] { return history; };
    launch();

    // The menu is a snapshot: its enabled flags and titles are settled when it is built, so it is
    // fetched again after the values change.
    platform::Menu menu = world.shell->statusItems().screenshotMenu();
    ASSERT_EQ(menu.items.size(), 12u);
    EXPECT_TRUE(menu.items[0].enabled);
    EXPECT_FALSE(menu.items[1].enabled) << "no region captured yet";
    // This feature was left unset, which disables its entry; entry 1 has its feature but no region
    // to use.
    EXPECT_FALSE(menu.items[2].enabled) << "window capture is not there";
    EXPECT_FALSE(menu.items[8].enabled) << "no capture produced an image";
    EXPECT_EQ(menu.items[9].title, "Screenshot History…");
    EXPECT_TRUE(menu.items[11].enabled);

    lastRegion = true;
    history = 3;
    menu = world.shell->statusItems().screenshotMenu();
    EXPECT_TRUE(menu.items[1].enabled);
    EXPECT_EQ(menu.items[9].title, "Screenshot History (3)…");
    menu.items[11].action();
    EXPECT_EQ(world.runtime->model().selectedSection.get(), SettingsSection::screenshots);
}

TEST_F(StatusItemsTest, TheTrayItemTogglesThePopoverAndAClickThatJustClosedItDoesNotReopenIt)
{
    launch();
    world.item(0).click();
    EXPECT_TRUE(world.popover.shown);
    EXPECT_TRUE(world.runtime->didStart());
    world.item(0).click();
    EXPECT_FALSE(world.popover.shown);

    // Stands for a popover that closed on losing the focus to this very click. It is already
    // hidden when the click arrives, so without this check the click would open it again.
    world.popover.justDismissed = true;
    world.item(0).click();
    EXPECT_FALSE(world.popover.shown);
    world.popover.justDismissed = false;
    clockItem()->click();
    EXPECT_TRUE(world.popover.shown) << "the clock opens it too";
    EXPECT_FALSE(world.popover.actions.openTaskManager) << "no task manager, no action";
}

TEST_F(StatusItemsTest, TheTrayItemsRightClickMenuCarriesTheMainMenusCommands)
{
    launch();
    world.item(0).click({platform::MouseButton::right, platform::noModifier});
    ASSERT_EQ(world.item(0).poppedUpMenus().size(), 1u);
    std::vector<std::string> titles;
    for (const auto& entry : world.item(0).poppedUpMenus()[0].items)
        titles.push_back(entry.isSeparator ? "-" : entry.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Settings", "Keyboard Shortcuts…", "How Tervalin Is Updated…", "-",
                                                "Quit Tervalin", "-", "Open Launcher"}));
    // The shortcuts are named as every chord is: Super, never Qt's Meta.
    std::vector<std::string> shortcuts;
    // Separators and entries without a shortcut both give an empty text, which keeps this list in
    // step with the titles above.
    for (const auto& entry : world.item(0).poppedUpMenus()[0].items)
        shortcuts.push_back(entry.shortcutText);
    EXPECT_EQ(shortcuts, (std::vector<std::string>{"Ctrl+,", "Ctrl+/", "", "", "Ctrl+Q", "", "Alt+Super+Space"}));
}

// Flattens a menu so that two can be compared in order and grouping; enabled flags and actions are
// not part of it.
std::vector<std::string> titlesOf(const platform::Menu& menu)
{
    std::vector<std::string> titles;
    for (const auto& entry : menu.items)
        titles.push_back(entry.isSeparator ? "-" : entry.title);
    return titles;
}

// A stock GNOME session has no tray: the items would show nowhere.
TEST_F(StatusItemsTest, WithoutATrayTheStartButtonOffersTheTrayMenuAndTheUserIsToldOnce)
{
    world.statusBar.setAvailable(false);
    launch();
    // Belongs to the current shell, so it must not be used once that shell is reset; the second
    // launch fetches the items anew.
    StatusItemsController& items = world.shell->statusItems();

    EXPECT_FALSE(items.hasTray());
    ASSERT_TRUE(items.startButtonMenu().has_value());
    EXPECT_EQ(titlesOf(*items.startButtonMenu()), titlesOf(items.trayItemMenu()));
    ASSERT_EQ(world.alerts.notices().size(), 1u);
    EXPECT_EQ(world.alerts.notices()[0], noTrayNotice());
    EXPECT_EQ(world.settingsWindow.presented, 1) << "the settings window opens at launch";

    // A tray that comes takes the menu back; one that goes again gives it
    // to the start button again, without telling the user a second time.
    world.statusBar.setAvailable(true);
    EXPECT_TRUE(items.hasTray());
    EXPECT_FALSE(items.startButtonMenu().has_value());
    world.statusBar.setAvailable(false);
    EXPECT_TRUE(items.startButtonMenu().has_value());
    EXPECT_EQ(world.alerts.notices().size(), 1u);

    // Nor at the next start.
    world.shell.reset();
    // The new shell works on the same world, so what was stored during the first run is still
    // there, as at a real restart.
    launch();
    EXPECT_FALSE(world.shell->statusItems().hasTray());
    EXPECT_EQ(world.alerts.notices().size(), 1u);
}

TEST_F(StatusItemsTest, WithATrayTheStartButtonHasNoMenuAndNothingIsSaid)
{
    launch();
    // Announces a tray that was already there, which must not bring a notice either.
    world.statusBar.setAvailable(true);
    EXPECT_TRUE(world.shell->statusItems().hasTray());
    EXPECT_FALSE(world.shell->statusItems().startButtonMenu().has_value());
    EXPECT_TRUE(world.alerts.notices().empty());
}

TEST(TrayPopoverHeight, FollowsTheScreensFreeHeightWithinItsLimits)
{
    // The height is the free height less 86, kept within 520 to 760: 700 gives 614, 1000 would
    // give 914 and is cut to 760, and 500 would give 414 and is raised to 520. The second height
    // counts only when the first is absent, and with neither the result is 634.
    EXPECT_EQ(trayPopoverHeight(700, std::nullopt), 614);
    EXPECT_EQ(trayPopoverHeight(1000, 700), 760);
    EXPECT_EQ(trayPopoverHeight(500, std::nullopt), 520);
    EXPECT_EQ(trayPopoverHeight(std::nullopt, 700), 614);
    EXPECT_EQ(trayPopoverHeight(std::nullopt, std::nullopt), 634);
}

TEST_F(StatusItemsTest, TheFlyoutsHeightRequestsAreClampedAndSmallChangesIgnored)
{
    // A work area 700 high makes the popover open at 700 - 86 = 614.
    world.screens.itemScreen = ScreenFrames{{0, 0, 1280, 800}, {0, 0, 1280, 700}};
    launch();
    world.item(0).setFrame(platform::ScreenRect{1200, 0, 24, 24});
    world.item(0).click();
    EXPECT_EQ(world.popover.size, (std::pair<double, double>{380, 614}));
    // Requests from the flyout have wider limits than the opening height, 200 to 900. So 1200
    // becomes 900, 899.7 is only 0.3 away from that and changes nothing, and 100 becomes 200.
    world.popover.actions.heightChange(1200);
    EXPECT_EQ(world.popover.size.second, 900);
    world.popover.actions.heightChange(899.7);
    EXPECT_EQ(world.popover.size.second, 900);
    world.popover.actions.heightChange(100);
    EXPECT_EQ(world.popover.size.second, 200);
}

TEST_F(StatusItemsTest, OpenLauncherShowsTheSettingsWindowWhileWindowsModeIsNotActive)
{
    int toggles = 0;
    world.features.toggleLauncher = [&] { ++toggles; };
    launch();
    // The launch has already shown the window. Clearing the flag makes the next request count as a
    // new showing, hence 2 below: one from the launch, one from the launcher command.
    world.settingsWindow.exists = false;
    world.shell->statusItems().openLauncher();
    EXPECT_EQ(toggles, 0);
    EXPECT_EQ(world.settingsWindow.presented, 2);

    updateConfig([](auto& config) { config.windowsMode = true; });
    world.shell->statusItems().openLauncher();
    EXPECT_EQ(toggles, 1);
    world.runtime->model().setRuntimePaused(true);
    world.shell->statusItems().openLauncher();
    EXPECT_EQ(toggles, 1) << "paused: the settings window instead";
}

TEST_F(StatusItemsTest, TheKeyboardShortcutsAlertOpensSettingsFromItsFirstButtonOnly)
{
    launch();
    world.settingsWindow.exists = false;
    // The answer is set before the alert is shown and is the button's index: 1 is Done, 0 is Open
    // Settings.
    world.alerts.answerNextWith(1);
    world.shell->statusItems().showKeyboardShortcuts();
    // Still the showing from the launch; Done added none.
    EXPECT_EQ(world.settingsWindow.presented, 1);
    world.alerts.answerNextWith(0);
    world.shell->statusItems().showKeyboardShortcuts();
    EXPECT_EQ(world.settingsWindow.presented, 2);
    ASSERT_EQ(world.alerts.shown().size(), 2u);
    EXPECT_EQ(world.alerts.shown()[0].messageText, "Tervalin Keyboard Shortcuts");
    EXPECT_EQ(world.alerts.shown()[0].buttons, (std::vector<std::string>{"Open Settings", "Done"}));
    EXPECT_EQ(world.presence.activationCount(), 2);
}

} // namespace
} // namespace tervalin::app
