// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/TrayCalendar.h"

#include "Platform/Desktop/sim/SimLocaleCalendar.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tervalin::app {
namespace {

using namespace std::chrono;

// Checks the tray calendar's date arithmetic and wording against fixed dates, so no result hangs
// on the day the tests run. A calendar is built from a locale's names and an explicit today, while
// stepping by months and turning an instant into a local date are static calls that need neither.
// One table of months drives the grid test, and single tests cover the headings, the today mark,
// the stepping and the written lines. The time zone test alone changes state of the whole process,
// the TZ variable, and puts it back at its end.
platform::LocaleCalendarNames namesStartingOn(int firstWeekday)
{
    // Held by value: the simulated calendar is a temporary that ends with this statement, and some
    // tests go on to change words in their own names.
    platform::LocaleCalendarNames names = platform::SimLocaleCalendar().names();
    names.firstWeekday = firstWeekday;
    return names;
}

// A month's grid as the calendar lays it out, for the locale's first day
// of the week (1 Sunday, 2 Monday): the days shown before the 1st, how many
// cells, and the first and last date of the grid.
struct MonthGridCase {
    year_month month;
    int firstWeekday;
    // Also the index of the 1st in the grid. January 2026 begins on a Thursday, so 4 days come
    // before it from Sunday and 3 from Monday.
    unsigned leading;
    // The fewest whole weeks that hold the leading days and the month. May 2026 needs 5 + 31 = 36
    // days from Sunday, hence 42 cells, but 4 + 31 = 35 from Monday, hence 35.
    std::size_t cells;
    year_month_day gridStart;
    year_month_day gridEnd;
};

class MonthGrid : public ::testing::TestWithParam<MonthGridCase> {};

TEST_P(MonthGrid, IsWholeWeeksFromTheFirstWeekdayWithTheNeighbouringDaysDimmed)
{
    const MonthGridCase& c = GetParam();
    const TrayCalendar calendar(namesStartingOn(c.firstWeekday), 2026y / January / 1d);
    // Asked for by a day in mid-month, so the grid has to be worked out from the month and not
    // from the day passed in.
    const auto days = calendar.monthDays(c.month / 15d);
    // Stops the test here on a wrong size, since front(), back() and the index of the 1st below
    // would read outside a vector that is too short.
    ASSERT_EQ(days.size(), c.cells);
    EXPECT_EQ(year_month_day(days.front().date), c.gridStart);
    EXPECT_EQ(year_month_day(days.back().date), c.gridEnd);
    // The number of the month's last day is its length: 28 for February 2026, 29 for February
    // 2024.
    const auto monthLength = static_cast<unsigned>(year_month_day_last(c.month / last).day());
    for (std::size_t index = 0; index < days.size(); ++index) {
        // A half-open range. February 2026 from Monday has 6 leading days and 28 of its own, so
        // indexes 6 to 33 are in the month and index 34 is 1 March.
        const bool inMonth = index >= c.leading && index < c.leading + monthLength;
        EXPECT_EQ(days[index].inDisplayedMonth, inMonth) << index;
        EXPECT_EQ(days[index].number, static_cast<int>(static_cast<unsigned>(year_month_day(days[index].date).day())));
        if (index > 0) {
            // The duration is spelled in full because the local vector named days hides the chrono
            // type.
            EXPECT_EQ(days[index].date - days[index - 1].date, std::chrono::days(1)) << "one day apart, never twice";
        }
    }
    EXPECT_EQ(days[c.leading].number, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Months, MonthGrid,
    ::testing::Values(
        // 2026: January begins on a Thursday, February on a Sunday (28 days,
        // exactly four weeks), April on a Wednesday, May on a Friday, June
        // on a Monday, August on a Saturday, September on a Tuesday.
        MonthGridCase{2026y / January, 1, 4, 35, 2025y / December / 28d, 2026y / January / 31d},
        MonthGridCase{2026y / January, 2, 3, 35, 2025y / December / 29d, 2026y / February / 1d},
        MonthGridCase{2026y / February, 1, 0, 28, 2026y / February / 1d, 2026y / February / 28d},
        MonthGridCase{2026y / February, 2, 6, 35, 2026y / January / 26d, 2026y / March / 1d},
        MonthGridCase{2026y / April, 1, 3, 35, 2026y / March / 29d, 2026y / May / 2d},
        MonthGridCase{2026y / April, 2, 2, 35, 2026y / March / 30d, 2026y / May / 3d},
        MonthGridCase{2026y / May, 1, 5, 42, 2026y / April / 26d, 2026y / June / 6d},
        MonthGridCase{2026y / May, 2, 4, 35, 2026y / April / 27d, 2026y / May / 31d},
        MonthGridCase{2026y / June, 1, 1, 35, 2026y / May / 31d, 2026y / July / 4d},
        MonthGridCase{2026y / June, 2, 0, 35, 2026y / June / 1d, 2026y / July / 5d},
        MonthGridCase{2026y / August, 1, 6, 42, 2026y / July / 26d, 2026y / September / 5d},
        MonthGridCase{2026y / August, 2, 5, 42, 2026y / July / 27d, 2026y / September / 6d},
        MonthGridCase{2026y / September, 1, 2, 35, 2026y / August / 30d, 2026y / October / 3d},
        MonthGridCase{2026y / September, 2, 1, 35, 2026y / August / 31d, 2026y / October / 4d},
        // A Sunday-first month of 31 days that needs six weeks on Mondays.
        MonthGridCase{2026y / March, 2, 6, 42, 2026y / February / 23d, 2026y / April / 5d},
        // Leap Februaries: from a Thursday, and from a Sunday, whose 29th
        // spills into a fifth week.
        MonthGridCase{2024y / February, 1, 4, 35, 2024y / January / 28d, 2024y / March / 2d},
        MonthGridCase{2024y / February, 2, 3, 35, 2024y / January / 29d, 2024y / March / 3d},
        MonthGridCase{2032y / February, 1, 0, 35, 2032y / February / 1d, 2032y / March / 6d},
        MonthGridCase{2032y / February, 2, 6, 35, 2032y / January / 26d, 2032y / February / 29d},
        // A common February from a Monday: four weeks on Mondays only.
        MonthGridCase{2021y / February, 1, 1, 35, 2021y / January / 31d, 2021y / March / 6d},
        MonthGridCase{2021y / February, 2, 0, 28, 2021y / February / 1d, 2021y / February / 28d}));

TEST(TrayCalendarTest, TheHeadingsStartOnTheLocalesFirstWeekday)
{
    using Headings = std::array<std::string, 7>;
    EXPECT_EQ(TrayCalendar(namesStartingOn(1), 2026y / March / 4d).weekdaySymbols(),
              (Headings{"S", "M", "T", "W", "T", "F", "S"}));
    platform::LocaleCalendarNames monday = namesStartingOn(2);
    // The symbols stay in Sunday-first order whatever the first weekday is; the calendar rotates
    // them. Starting at index 1 puts "Mo" in front and "So" at the end, and distinct words show a
    // wrong rotation that the repeated S and T could hide.
    monday.veryShortWeekdaySymbols = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    EXPECT_EQ(TrayCalendar(monday, 2026y / March / 4d).weekdaySymbols(),
              (Headings{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}));
    EXPECT_EQ(TrayCalendar(namesStartingOn(7), 2026y / March / 4d).weekdaySymbols().front(), "S")
        << "Saturday first";
    EXPECT_EQ(TrayCalendar(namesStartingOn(0), 2026y / March / 4d).weekdaySymbols().front(), "S")
        << "a locale with no valid first day counts from Sunday";
}

TEST(TrayCalendarTest, TodayIsMarkedAlsoAmongTheNeighbouringMonthsDays)
{
    // March 2026 on Mondays begins with 23 to 28 February.
    const TrayCalendar calendar(namesStartingOn(2), 2026y / February / 25d);
    const auto march = calendar.monthDays(2026y / March / 1d);
    // Collects every marked cell, so a second mark fails the test as well as a missing one.
    std::vector<std::size_t> marked;
    for (std::size_t index = 0; index < march.size(); ++index) {
        if (march[index].isToday)
            marked.push_back(index);
    }
    // The grid starts on Monday the 23rd, so the 25th is at index 2.
    ASSERT_EQ(marked, std::vector<std::size_t>{2});
    EXPECT_FALSE(march[2].inDisplayedMonth);
    EXPECT_EQ(march[2].number, 25);
}

TEST(TrayCalendarTest, StepsByWholeMonthsFromTheEndOfAMonth)
{
    year_month_day shown = 2026y / January / 31d;
    shown = TrayCalendar::shiftMonth(shown, 1);
    // There is no 31 February, so the day is cut back to the month's last.
    EXPECT_EQ(shown, 2026y / February / 28d);
    shown = TrayCalendar::shiftMonth(shown, 1);
    // Only year and month are compared: this step started from the 28th, and the day it lands on
    // is left open.
    EXPECT_EQ(shown.year() / shown.month(), 2026y / March);
    EXPECT_EQ(TrayCalendar::shiftMonth(2024y / March / 31d, -1), 2024y / February / 29d);
    EXPECT_EQ(TrayCalendar::shiftMonth(2026y / January / 15d, -1), 2025y / December / 15d);
    EXPECT_EQ(TrayCalendar::shiftMonth(2026y / December / 15d, 1), 2027y / January / 15d);
}

TEST(TrayCalendarTest, WritesTheMonthAndTodayInTheLocalesWordsAndOrder)
{
    platform::LocaleCalendarNames names = namesStartingOn(1);
    // The title follows the month passed in, not the calendar's today in March.
    EXPECT_EQ(TrayCalendar(names, 2026y / March / 4d).monthTitle(2026y / November / 2d), "November 2026");
    EXPECT_EQ(TrayCalendar(names, 2026y / March / 4d).todayLine(), "Wed, Mar 4");
    // Months and weekdays are indexed from 0, with January and Sunday first: March is 2 and
    // Wednesday is 3.
    names.monthNames[2] = "März";
    names.shortWeekdayNames[3] = "Mi";
    names.shortMonthNames[2] = "Mär";
    names.dayBeforeMonth = true;
    const TrayCalendar german(names, 2026y / March / 4d);
    EXPECT_EQ(german.monthTitle(2026y / March / 1d), "März 2026");
    EXPECT_EQ(german.todayLine(), "Mi, 4 Mär");
}

TEST(TrayCalendarTest, TodayIsTheDateOfTheProcesssTimeZone)
{
    const char* previous = std::getenv("TZ");
    // Copied because the pointer from getenv may not survive the setenv calls below.
    const std::string saved = previous ? previous : "";
    // 2026-03-04T23:30:00Z is already the 5th east of Greenwich.
    const platform::WallTime lateEvening = sys_days(2026y / March / 4d) + 23h + 30min;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // A failed EXPECT lets the test run on, so the restoring of TZ below is still reached.
    EXPECT_EQ(TrayCalendar::localDate(lateEvening), 2026y / March / 4d);
    ::setenv("TZ", "UTC-02", 1);
    ::tzset();
    // POSIX counts the offset westwards, so "UTC-02" is two hours ahead of UTC and 23:30 becomes
    // 01:30 on the 5th.
    EXPECT_EQ(TrayCalendar::localDate(lateEvening), 2026y / March / 5d);
    // A variable that was not set is removed again, since an empty TZ is not the same as none.
    if (previous)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

} // namespace
} // namespace tervalin::app
