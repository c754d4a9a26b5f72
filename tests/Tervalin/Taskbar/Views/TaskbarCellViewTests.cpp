// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/TaskbarCellAppearance.h"
#include "Tervalin/Taskbar/Views/TaskbarClockView.h"
#include "Tervalin/Taskbar/Views/TaskbarStripCellView.h"
#include "tests/Support/ShownText.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "tests/Platform/UI/EventWaiting.h"
#include "tests/Platform/UI/TimeZoneFolder.h"

#include <QImage>
#include <QTimeZone>
#include <QMouseEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using vantrel::design::DesignColor;
using vantrel::design::SemanticStyle;
using vantrel::design::VantrelDesignToken;

// Tests how a taskbar cell looks, how it answers the mouse and what the clock shows. A table of
// states is compared with the appearance computed for each one. The cell tests send hand-made
// mouse events straight to one cell and read counters that its callbacks raise; its long press
// runs on a virtual scheduler, while the icon's scale is awaited by running events. The clock
// tests hand the view a function for the current time, so changing a local variable moves the
// clock.
struct AppearanceCase {
    bool active;
    bool running;
    bool pressed;
    TaskbarCellAppearance expected;
};

class CellAppearanceTest : public ::testing::TestWithParam<AppearanceCase> {};

TEST_P(CellAppearanceTest, FillOutlineAndIndicatorFollowTheCellsState)
{
    // The names bind by position, so they must stay in the order of the struct's fields; swapping
    // two of the flags would still compile.
    const auto& [active, running, pressed, expected] = GetParam();
    EXPECT_EQ(TaskbarCellAppearance::of(active, running, pressed), expected);
}

constexpr auto accent = VantrelDesignToken::Color::brandAccent;
const DesignColor clear = DesignColor::fixedColor({0, 0, 0, 0});
DesignColor primary(double opacity) { return DesignColor::semantic(SemanticStyle::primary, opacity); }
const TaskbarCellAppearance::Indicator accentBar{DesignColor::fixedColor(accent), 1};
const TaskbarCellAppearance::Indicator runningBar{DesignColor::semantic(SemanticStyle::secondary, 0.35), 0.55};

// A press raises the opacities, for example the active fill from 0.22 to 0.3. A pressed inactive
// cell has the same fill and outline whether it runs or not, so only the indicator tells the two
// apart. At rest, a cell that is neither active nor running draws nothing.
INSTANTIATE_TEST_SUITE_P(
    States, CellAppearanceTest,
    ::testing::Values(
        AppearanceCase{true, true, true, {DesignColor::fixedColor(accent, 0.3), DesignColor::fixedColor(accent, 0.8), accentBar}},
        AppearanceCase{true, true, false, {DesignColor::fixedColor(accent, 0.22), DesignColor::fixedColor(accent, 0.65), accentBar}},
        AppearanceCase{false, true, true, {primary(0.1), primary(0.18), runningBar}},
        AppearanceCase{false, true, false, {primary(0.07), primary(0.1), runningBar}},
        AppearanceCase{false, false, true, {primary(0.1), primary(0.18), std::nullopt}},
        AppearanceCase{false, false, false, {clear, clear, std::nullopt}}));

QMouseEvent mouse(QEvent::Type type, QPointF at, Qt::MouseButtons held)
{
    // Qt reports a move with no causing button, and the buttons that are down go in the held
    // argument instead.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The global position is the local one shifted by a constant, so a travel comes out the same
    // from either.
    return QMouseEvent(type, at, at + QPointF(500, 500), button, held, Qt::NoModifier);
}

class CellViewTest : public ::testing::Test {
protected:
    CellViewTest()
    {
        TaskbarCellContent content;
        content.title = "Files";
        content.subtitle = "Pinned";
        // The callbacks only count, which lets a test tell "not yet" from "once" and "twice".
        content.onActivate = [this] { ++activations; };
        content.onLongPress = [this] { ++longPresses; };
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        cell.setContent(content, icon);
    }

    void press(QPointF at)
    {
        // The event goes directly to the cell and is handled before sendEvent returns. No window
        // decides who receives it, so the cell itself has to judge whether the point hits it.
        auto event = mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        QApplication::sendEvent(&cell, &event);
    }
    void move(QPointF at)
    {
        auto event = mouse(QEvent::MouseMove, at, Qt::LeftButton);
        QApplication::sendEvent(&cell, &event);
    }
    void release(QPointF at)
    {
        // After a release the left button is no longer down, hence no held buttons.
        auto event = mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
        QApplication::sendEvent(&cell, &event);
    }

    // Declared before the cell, which is built on its queue, so that it is also destroyed after
    // it.
    platform::VirtualScheduler scheduler;
    TaskbarStripCellView cell{scheduler.mainQueue()};
    int activations = 0;
    int longPresses = 0;
};

TEST_F(CellViewTest, ATileOf46By42WhoseTitleAndSubtitleAreItsTooltipAndLabel)
{
    // The cell has this size without being shown or put in a layout.
    EXPECT_EQ(cell.size(), QSize(46, 42));
    EXPECT_EQ(tervalin::testing::shownText(cell.toolTip()), QStringLiteral("Files - Pinned"));
    EXPECT_EQ(cell.accessibleName(), QStringLiteral("Files, Pinned"));
}

TEST_F(CellViewTest, AClickActivatesOnReleaseAndTheIconShrinksWhilePressed)
{
    press({23, 21});
    EXPECT_TRUE(cell.isPressed());
    // The exact comparison works because the animation ends on its target value; the steps before
    // it do not match.
    EXPECT_TRUE(platform::testing::runEventsUntil([&] { return cell.iconScale() == 0.88; }));
    EXPECT_EQ(activations, 0);
    // Seven points to the side of the press is still a click.
    release({30, 21});
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(cell.isPressed());
    EXPECT_TRUE(platform::testing::runEventsUntil([&] { return cell.iconScale() == 1.0; }));
}

TEST_F(CellViewTest, ALongPressActsWhileHeldAndItsReleaseActivatesNothing)
{
    press({23, 21});
    // Virtual time jumps past the long press at once, with the button still down.
    scheduler.advance(platform::seconds(1.3));
    EXPECT_EQ(longPresses, 1);
    release({23, 21});
    EXPECT_EQ(activations, 0);
    // The long press must swallow its own release only: the next short click counts again.
    press({23, 21});
    release({23, 21});
    EXPECT_EQ(activations, 1);
}

TEST_F(CellViewTest, DraggingSixteenPointsReportsTheTravelAndActivatesNothing)
{
    std::vector<QPointF> travels;
    int ends = 0;
    cell.onDragChanged = [&](QPointF travel) { travels.push_back(travel); };
    cell.onDragEnded = [&] { ++ends; };
    // With the press at x = 10, the move to 25 has travelled 15 and the move to 26 has travelled
    // 16, the first distance that is a drag.
    press({10, 20});
    move({25, 20});
    EXPECT_TRUE(travels.empty()) << "15 pt is not a drag yet";
    move({26, 20});
    move({70, 22});
    release({70, 22});
    // One report for each move from the threshold on, at 26 and at 70. The release adds an end but
    // no further travel.
    ASSERT_EQ(travels.size(), 2u);
    // The travel is counted from the press, not from where the drag began: (70 - 10, 22 - 20).
    EXPECT_EQ(travels.back(), QPointF(60, 2));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(activations, 0);
}

TEST_F(CellViewTest, TheRoundedTileMissesItsCornersUnlessTheButtonTakesItsWholeFrame)
{
    EXPECT_FALSE(cell.hits({0.5, 0.5}));
    EXPECT_TRUE(cell.hits({23, 21}));
    // The press reaches the cell although the point lies outside its rounded shape, and must be
    // ignored there.
    press({0.5, 0.5});
    release({0.5, 0.5});
    EXPECT_EQ(activations, 0);
    cell.setRectangularHitShape(true);
    EXPECT_TRUE(cell.hits({0.5, 0.5}));
}

TEST(TaskbarClockViewTest, WideAndCompactFormsKeepTheirSizeAndTheTimeFollowsTheClock)
{
    QDateTime now(QDate(2026, 3, 14), QTime(9, 59, 59));
    // The lambda reads the variable by reference, so both clocks see a later change to it.
    TaskbarClockView wide(false, nullptr, [&] { return now; });
    TaskbarClockView compact(true, nullptr, [&] { return now; });
    EXPECT_EQ(wide.size(), QSize(86, 38));
    EXPECT_EQ(compact.size(), QSize(68, 46));
    const QString before = wide.timeText();
    const QLocale locale = QLocale::system();
    // The expected text is built with the system's own locale, so the test holds in whatever
    // locale it runs.
    EXPECT_EQ(before, locale.toString(QTime(9, 59),
                                      TaskbarClockView::hoursAndMinutes(locale.timeFormat(QLocale::ShortFormat))));
    EXPECT_FALSE(before.contains(QStringLiteral("59:59"))) << "hours and minutes, no seconds";
    EXPECT_EQ(wide.dateText(), QLocale::system().toString(QDate(2026, 3, 14), QLocale::ShortFormat));

    // 09:59:59 plus one second is 10:00:00, so the hour and the minute both change.
    now = now.addSecs(1);
    wide.tick();
    EXPECT_NE(wide.timeText(), before) << "the next tick shows the new minute";
    // A longer or shorter time text must not resize the clock, or the strip's layout would shift.
    EXPECT_EQ(wide.size(), QSize(86, 38));
}

// A new time zone brings no new minute, yet the time shown is then another:
// the clock shows it as soon as the file that holds the zone changes, not
// at the next minute.
TEST(TaskbarClockViewTest, ANewTimeZoneIsShownAtOnce)
{
    const platform::testing::TimeZoneFolder folder;
    // The instant is fixed and only the zone varies, so a changed text can come from the zone
    // alone.
    const QDateTime instant(QDate(2026, 3, 14), QTime(9, 30), QTimeZone::utc());
    QTimeZone zone = QTimeZone::utc();
    TaskbarClockView clock(false, nullptr, [&] { return instant.toTimeZone(zone); }, folder.zoneFile());
    const QLocale locale = QLocale::system();
    const QString format = TaskbarClockView::hoursAndMinutes(locale.timeFormat(QLocale::ShortFormat));
    ASSERT_EQ(clock.timeText(), locale.toString(QTime(9, 30), format));

    // Both the variable and the file are changed before any event runs, so the clock reads the new
    // zone when it notices the file. Tokyo is nine hours ahead of UTC: 09:30 becomes 18:30.
    zone = QTimeZone("Asia/Tokyo");
    folder.setZone("Asia/Tokyo");
    EXPECT_TRUE(platform::testing::runEventsUntil(
        [&] { return clock.timeText() == locale.toString(QTime(18, 30), format); }))
        << clock.timeText().toStdString();
}

// The strip shows hours and minutes in every locale: the C locale's short
// form carries seconds, which would redraw the strip every second.
TEST(TaskbarClockViewTest, TheShortTimeLosesItsSecondsAndKeepsTheRest)
{
    // The seconds go together with the separator before them, while an AP marker stays. Letters in
    // quotes are literal text, so the s in 'seconds' is kept and only the one in mm:s is dropped.
    const std::vector<std::pair<QString, QString>> formats{
        {QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")},
        {QStringLiteral("h:mm:ss AP"), QStringLiteral("h:mm AP")},
        {QStringLiteral("HH.mm.ss"), QStringLiteral("HH.mm")},
        {QStringLiteral("h:mm AP"), QStringLiteral("h:mm AP")},
        {QStringLiteral("HH'h'mm"), QStringLiteral("HH'h'mm")},
        {QStringLiteral("H 'seconds' mm:s"), QStringLiteral("H 'seconds' mm")},
    };
    for (const auto& [format, expected] : formats)
        EXPECT_EQ(TaskbarClockView::hoursAndMinutes(format), expected) << format.toStdString();
    EXPECT_EQ(QLocale::c().toString(QTime(9, 5, 7), TaskbarClockView::hoursAndMinutes(
                                                        QLocale::c().timeFormat(QLocale::ShortFormat))),
              QStringLiteral("09:05"));
}

} // namespace
} // namespace tervalin::app
