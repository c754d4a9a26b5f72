// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrayViewsWorld.h"

#include "Tervalin/Taskbar/Tray/Views/TrayCalendarCard.h"
#include "Tervalin/Taskbar/Tray/Views/TrayCard.h"
#include "Tervalin/Taskbar/Tray/Views/TrayMenuView.h"
#include "Tervalin/Taskbar/Tray/Views/TrayQuickTogglesSection.h"
#include "Tervalin/Taskbar/Tray/Views/TraySoundSlider.h"
#include "Tervalin/Taskbar/Tray/Views/TraySymbolButton.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QGridLayout>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using namespace std::chrono;
using testing::TrayViewsWorld;
using vantrel::core::TrayTileID;

// Drives a real TrayMenuView over a simulated desktop and checks what the user would see and what
// reaches the model, the host or the system. A test prepares the world, calls open() for a shown
// and settled flyout, then clicks in it or changes the configuration and reads the view again.
// Host actions leave their names in performed and height reports go to heights, so both lists tell
// what was called and in which order. Work that the world defers shows up after settle();
// configuration changes are mostly checked without it.
class TrayMenuViewTest : public ::testing::Test {
protected:
    // With a flag off, the matching action stays unset instead of becoming an empty lambda. That
    // is how the view learns that the host lacks the feature and leaves the button out.
    std::unique_ptr<TrayMenuView> open(bool withCapture = true, bool withTaskManager = true)
    {
        TrayFlyoutActions actions;
        actions.openSettings = [this] { performed.push_back("settings"); };
        actions.openTraySettings = [this] { performed.push_back("tray"); };
        actions.openLauncher = [this] { performed.push_back("launcher"); };
        if (withCapture)
            actions.captureScreenshot = [this] { performed.push_back("capture"); };
        if (withTaskManager)
            actions.openTaskManager = [this] { performed.push_back("tasks"); };
        actions.quit = [this] { performed.push_back("quit"); };
        actions.heightChange = [this](double height) { heights.push_back(height); };
        auto view = std::make_unique<TrayMenuView>(world.environment(), std::move(actions), 380);
        view->show();
        // Settling before the return lets the first layout and height report happen, so a test can
        // read widths and heights.back() straight away.
        world.settle();
        return view;
    }

    // Titles come in the row's order, so one comparison checks presence, absence and position of
    // the buttons.
    static QStringList titlesOf(const std::vector<TrayCardButton*>& buttons)
    {
        QStringList titles;
        for (const auto* button : buttons)
            titles << button->text();
        return titles;
    }

    // The view is a local of its test and is gone before these members, which matters because its
    // actions write to the lists through this. Two flyouts opened in one test share the same
    // lists.
    TrayViewsWorld world;
    std::vector<std::string> performed;
    std::vector<double> heights;
};

// The model owns the mode and the flyout mirrors it: the click must change the configuration, and
// a change of the configuration must move the switch, the text and the Launcher button. The checks
// run without settle(), so the update has to arrive within the click or the change itself.
TEST_F(TrayMenuViewTest, TheWindowsModeSwitchGoesThroughTheModel)
{
    auto flyout = open();
    ASSERT_FALSE(world.model->config.get().windowsMode);
    EXPECT_EQ(flyout->stateText(), "Windows Mode off");
    EXPECT_FALSE(flyout->windowsModeSwitch().isChecked());
    // This pointer is used until the end of the test, across two mode changes, so the row must
    // enable and dim the existing button, not replace it.
    TrayCardButton* launcher = flyout->actionButtons()[1];
    ASSERT_EQ(launcher->text(), "Launcher");
    EXPECT_FALSE(launcher->isEnabled());

    flyout->windowsModeSwitch().click();
    EXPECT_TRUE(world.model->config.get().windowsMode);
    EXPECT_TRUE(world.model->config.get().recommendedProfileApplied) << "the model's first switch-on, preset and all";
    EXPECT_EQ(flyout->stateText(), "Windows Mode on");
    EXPECT_TRUE(launcher->isEnabled());
    QTest::mouseClick(launcher, Qt::LeftButton);
    EXPECT_EQ(performed, std::vector<std::string>{"launcher"});

    // A change made elsewhere shows at once.
    world.change([](auto& config) { config.windowsMode = false; });
    EXPECT_EQ(flyout->stateText(), "Windows Mode off");
    EXPECT_FALSE(flyout->windowsModeSwitch().isChecked());
    EXPECT_FALSE(launcher->isEnabled());
    QTest::mouseClick(launcher, Qt::LeftButton);
    EXPECT_EQ(performed.size(), 1u) << "a dimmed Launcher ignores clicks";
}

// The configured order counts, not an order of the view's own. The list is set once before the
// flyout exists and once while it is open, covering both the first build and the update.
TEST_F(TrayMenuViewTest, ShowsTheTilesInTheConfigurationsOrderAndFollowsIt)
{
    world.change([](auto& config) {
        config.tray.quickToggles = {TrayTileID::focus, TrayTileID::display, TrayTileID::sound};
    });
    auto flyout = open();
    ASSERT_NE(flyout->quickToggles(), nullptr);
    const auto tiles = flyout->quickToggles()->tiles();
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0]->text(), "Do Not Disturb");
    EXPECT_EQ(tiles[1]->text(), "Display");
    EXPECT_EQ(tiles[2]->text(), "Sound") << "shown although the settings offer no sound tile";
    // Two columns: the third tile starts the second row on the left.
    EXPECT_EQ(tiles[0]->y(), tiles[1]->y());
    // With indices 0, 1 and 2, tile 1 sits right of tile 0, and tile 2 falls to row 1, column 0,
    // sharing its x with tile 0.
    EXPECT_LT(tiles[0]->x(), tiles[1]->x());
    EXPECT_GT(tiles[2]->y(), tiles[0]->y());
    EXPECT_EQ(tiles[2]->x(), tiles[0]->x());

    world.change([](auto& config) { config.tray.quickToggles = {TrayTileID::bluetooth}; });
    // Asked for again, since the local tiles still holds the three pointers from before the
    // change.
    ASSERT_EQ(flyout->quickToggles()->tiles().size(), 1u);
    EXPECT_EQ(flyout->quickToggles()->tiles()[0]->text(), "Bluetooth");
}

// The indices below follow the list set here: 0 is Bluetooth, 1 the screenshot, 2 dark mode and 3
// sound. A pane tile goes to the system's settings, the screenshot tile to the host's action and
// the dark-mode tile to the system's appearance.
TEST_F(TrayMenuViewTest, TilesOpenTheirPanesRunTheCaptureAndSayWhatIsMissing)
{
    world.change([](auto& config) {
        config.tray.quickToggles = {TrayTileID::bluetooth, TrayTileID::screenshot, TrayTileID::darkMode,
                                    TrayTileID::sound};
    });
    auto flyout = open();
    const auto tiles = flyout->quickToggles()->tiles();
    tiles[0]->click();
    EXPECT_EQ(world.app.settingsPanes.opened(), std::vector{platform::SettingsPane::bluetooth});
    EXPECT_TRUE(flyout->isVisible()) << "a tile leaves the flyout open";

    // Made unavailable after the flyout was built, so the answer has to be obtained at the click.
    // The next pane that does open clears the notice again.
    world.app.settingsPanes.setAvailable(platform::SettingsPane::sound, false);
    tiles[3]->click();
    EXPECT_EQ(flyout->quickToggles()->noticeText(), "These settings are not available on this desktop.");
    tiles[0]->click();
    EXPECT_TRUE(flyout->quickToggles()->noticeText().isEmpty());

    tiles[1]->click();
    EXPECT_EQ(performed, std::vector<std::string>{"capture"}) << "whatever screenshot.enabled says";

    tiles[2]->click();
    // The new appearance is read after settling, since the click need not have finished the change
    // when it returns.
    world.settle();
    EXPECT_TRUE(world.systemSettings.darkAppearance().value()) << "the dark-mode tile flips the desktop";
}

// Whether the tile is lit follows the palette of the window. The test hands the flyout a dark
// palette and leaves the system's setting alone, and the display tile beside it must stay unlit.
TEST_F(TrayMenuViewTest, OnlyTheDarkModeTileLightsUpAndOnlyInADarkWindow)
{
    world.change([](auto& config) { config.tray.quickToggles = {TrayTileID::darkMode, TrayTileID::display}; });
    auto flyout = open();
    const auto tiles = flyout->quickToggles()->tiles();
    EXPECT_FALSE(tiles[0]->isActive());
    flyout->setPalette(vantrel::design::paletteFor(vantrel::design::Appearance::dark));
    EXPECT_TRUE(tiles[0]->isActive());
    EXPECT_FALSE(tiles[1]->isActive());
}

// Capture needs both the host's action and screenshot.enabled, while Tasks needs its action. The
// buttons that remain widen to fill the row.
TEST_F(TrayMenuViewTest, TheActionRowHasCaptureAndTasksOnlyWithTheirHostActions)
{
    auto flyout = open();
    EXPECT_EQ(titlesOf(flyout->actionButtons()),
              (QStringList{"Settings", "Launcher", "Capture", "Tasks", "Tray", "Quit"}));
    for (TrayCardButton* button : flyout->actionButtons())
        EXPECT_EQ(button->toolTip(), button->text());
    // Measured while six buttons share the row, to compare with the width for five once settle()
    // has let the layout run again.
    const int sixth = flyout->actionButtons()[0]->width();

    // This stays off for the rest of the test and so applies to the two flyouts opened below as
    // well.
    world.change([](auto& config) { config.screenshot.enabled = false; });
    EXPECT_EQ(titlesOf(flyout->actionButtons()), (QStringList{"Settings", "Launcher", "Tasks", "Tray", "Quit"}));
    world.settle();
    EXPECT_GT(flyout->actionButtons()[0]->width(), sixth) << "five buttons share the row";

    auto withoutCapture = open(false);
    EXPECT_EQ(withoutCapture->actionButtons().size(), 5u);
    // Five clicks give four entries in performed: Windows Mode is off, so the disabled Launcher in
    // second place adds none.
    for (TrayCardButton* button : withoutCapture->actionButtons())
        QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(performed, (std::vector<std::string>{"settings", "tasks", "tray", "quit"})) << "the Launcher is dimmed";

    // A build without a task manager has no Tasks button that does nothing.
    auto withoutTasks = open(true, false);
    // Four titles remain of six: Tasks has no action here, and Capture is hidden by the
    // configuration although its action is set.
    EXPECT_EQ(titlesOf(withoutTasks->actionButtons()), (QStringList{"Settings", "Launcher", "Tray", "Quit"}));
}

// The host sizes its window by the reported height, so the last report must equal contentHeight()
// and a new one must come when sections appear or vanish.
TEST_F(TrayMenuViewTest, TheCalendarComesAndGoesWithTheClockFlyoutAndTheHostHearsTheHeight)
{
    auto flyout = open();
    ASSERT_NE(flyout->calendar(), nullptr);
    ASSERT_FALSE(heights.empty());
    const double full = heights.back();
    EXPECT_EQ(full, flyout->contentHeight());

    world.change([](auto& config) {
        config.tray.clockFlyout = false;
        config.tray.quickToggles.clear();
    });
    world.settle();
    EXPECT_EQ(flyout->calendar(), nullptr);
    EXPECT_EQ(flyout->quickToggles(), nullptr);
    EXPECT_LT(heights.back(), full - 200) << "the header, the slider and the actions only";
    // The on-screen display setting has no part in the flyout's height, yet changing it publishes
    // a new configuration. The count of reports must stand still through that.
    const std::size_t reports = heights.size();
    world.change([](auto& config) { config.tray.osd.enabled = false; });
    world.settle();
    EXPECT_EQ(heights.size(), reports) << "the same height is not reported again";

    world.change([](auto& config) { config.tray.clockFlyout = true; });
    world.settle();
    // Index reports - 1 is the last height without the calendar. The comparison is with that one
    // and not with full, because the tiles are still cleared.
    EXPECT_GT(heights.back(), heights[reports - 1]);
}

// Today comes from the scheduler's simulated clock, so the outcome does not depend on the day the
// test runs.
TEST_F(TrayMenuViewTest, TheCalendarStartsAtTodaysMonthAndSteps)
{
    auto flyout = open();
    TrayCalendarCard* card = flyout->calendar();
    ASSERT_NE(card, nullptr);
    const year_month_day today = TrayCalendar::localDate(world.app.scheduler.now());
    EXPECT_EQ(card->displayedMonth(), today);
    EXPECT_EQ(card->headingTexts(), (QStringList{"S", "M", "T", "W", "T", "F", "S"}));
    const auto days = card->shownDays();
    EXPECT_EQ(std::count_if(days.begin(), days.end(), [](const auto& day) { return day.isToday; }), 1);

    QTest::mouseClick(&card->forwardButton(), Qt::LeftButton);
    QTest::mouseClick(&card->forwardButton(), Qt::LeftButton);
    // The day is dropped because stepping is about months. Adding months(2) to a year_month
    // carries into the next year: November 2024 gives January 2025.
    const year_month shown = card->displayedMonth().year() / card->displayedMonth().month();
    EXPECT_EQ(shown, today.year() / today.month() + months(2));
    EXPECT_EQ(card->titleText().toStdString(), TrayCalendar(world.calendar.names(), today).monthTitle(card->displayedMonth()));
    // After two steps forward and one back the card is still a month ahead, so the Today button
    // has a real way to go.
    QTest::mouseClick(&card->backButton(), Qt::LeftButton);
    QTest::mouseClick(&card->todayButton(), Qt::LeftButton);
    EXPECT_EQ(card->displayedMonth(), today);
    EXPECT_EQ(card->todayButton().toolTip(), "Today");

    // Monday first, as a German locale has it.
    platform::LocaleCalendarNames names = world.calendar.names();
    // Weekdays count from 1 for Sunday, which makes 2 Monday. A second flyout is opened to pick up
    // the changed names.
    names.firstWeekday = 2;
    world.calendar.setNames(names);
    auto monday = open();
    EXPECT_EQ(monday->calendar()->headingTexts().front(), "M");
}

// Follows one device through reading, setting, muting and losing it. A device that cannot be read
// must not look like one at volume zero: the number goes away and the controls are disabled.
TEST_F(TrayMenuViewTest, TheSoundBlockShowsTheDeviceAndAnUnreadableOneAsUnavailable)
{
    world.audio.setDevice(platform::SimOutputAudio::Device{{0.125f, false}, true, true});
    auto flyout = open();
    TraySoundSlider& sound = flyout->soundSlider();
    // 0.125 is 12.5 percent, shown rounded up to 13.
    EXPECT_EQ(sound.percentText(), "13");
    EXPECT_EQ(sound.muteButton().symbolName(), "speaker.wave.1.fill");
    EXPECT_EQ(sound.muteButton().toolTip(), "Mute");
    EXPECT_FALSE(sound.showsUnavailable());

    // The slider counts in thousandths, so 800 becomes a volume of 0.8 and is shown as 80.
    sound.slider().setValue(800);
    world.settle();
    EXPECT_FLOAT_EQ(world.audio.device()->level.volume, 0.8f);
    EXPECT_EQ(sound.percentText(), "80");
    QTest::mouseClick(&sound.muteButton(), Qt::LeftButton);
    world.settle();
    EXPECT_TRUE(world.audio.device()->level.muted);
    EXPECT_EQ(sound.muteButton().toolTip(), "Unmute");
    EXPECT_EQ(sound.muteButton().symbolName(), "speaker.slash.fill");

    world.audio.setServiceAnswers(false);
    // The view learns of the failure by polling: one refresh interval on the simulated clock
    // brings the next reading, and settle() delivers its result.
    world.app.scheduler.advance(TraySoundSliderModel::refreshInterval);
    world.settle();
    EXPECT_TRUE(sound.showsUnavailable());
    EXPECT_EQ(sound.unavailableText(), "The sound output is not available: the sound system does not answer.");
    EXPECT_TRUE(sound.percentText().isEmpty()) << "never 0";
    EXPECT_FALSE(sound.slider().isEnabled());
    EXPECT_FALSE(sound.muteButton().isEnabled());

    flyout->hide();
    EXPECT_FALSE(sound.model().isFollowing()) << "a closed flyout stops polling";
}

} // namespace
} // namespace tervalin::app
