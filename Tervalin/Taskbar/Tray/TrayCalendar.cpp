// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/TrayCalendar.h"

#include <ctime>

namespace tervalin::app {

using namespace std::chrono;

namespace {

// 1 Sunday ... 7 Saturday, as the locale names them.
unsigned weekdayNumber(sys_days date) { return weekday(date).c_encoding() + 1; }

// 31 January moved to February 2026 gives the 28th. The target must be a valid month, which
// shiftMonth() checks first.
year_month_day clampedDay(year_month target, day wanted)
{
    const day lastDay = year_month_day_last(target / last).day();
    return {target.year(), target.month(), wanted <= lastDay ? wanted : lastDay};
}

} // namespace

TrayCalendar::TrayCalendar(platform::LocaleCalendarNames names, year_month_day today)
    : names_(std::move(names)), today_(today)
{
    // The later index and offset arithmetic relies on 1 to 7; anything else falls back to 1,
    // Sunday.
    if (names_.firstWeekday < 1 || names_.firstWeekday > 7)
        names_.firstWeekday = 1;
}

year_month_day TrayCalendar::localDate(platform::WallTime time)
{
    const std::time_t seconds = platform::WallClock::to_time_t(time);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0: 126 and 2 make March 2026.
    return year(local.tm_year + 1900) / month(static_cast<unsigned>(local.tm_mon + 1)) /
           day(static_cast<unsigned>(local.tm_mday));
}

std::array<std::string, 7> TrayCalendar::weekdaySymbols() const
{
    const auto first = static_cast<std::size_t>(names_.firstWeekday - 1);
    std::array<std::string, 7> symbols;
    // The remainder wraps past Saturday: with Monday first, column 0 reads symbol 1 and column 6
    // reads (1 + 6) % 7 = 0, Sunday.
    for (std::size_t column = 0; column < 7; ++column)
        symbols[column] = names_.veryShortWeekdaySymbols[(first + column) % 7];
    return symbols;
}

std::vector<TrayCalendarDay> TrayCalendar::monthDays(year_month_day displayedMonth) const
{
    const year_month shown = displayedMonth.year() / displayedMonth.month();
    // An invalid month gives an empty grid; the date conversions below need a valid one.
    if (!shown.ok())
        return {};
    const sys_days start{shown / day(1)};
    const auto first = static_cast<unsigned>(names_.firstWeekday);
    // Adding 7 before subtracting keeps the unsigned value from wrapping. March 2026 begins on a
    // Sunday, so with Monday first the lead is (1 + 7 - 2) % 7 = 6.
    const unsigned lead = (weekdayNumber(start) + 7 - first) % 7;
    const auto days = static_cast<unsigned>(year_month_day_last(shown / last).day());
    // Rounds up to whole weeks: 6 leading cells and 31 days give 43 / 7 * 7 = 42.
    const unsigned cells = (lead + days + 6) / 7 * 7;

    const sys_days gridStart = start - std::chrono::days(lead);
    const sys_days today{today_};
    std::vector<TrayCalendarDay> result;
    result.reserve(cells);
    for (unsigned index = 0; index < cells; ++index) {
        // Counting in days since the epoch carries the grid across month and year ends without
        // special cases.
        const sys_days date = gridStart + std::chrono::days(index);
        const year_month_day civil{date};
        result.push_back({date, static_cast<int>(static_cast<unsigned>(civil.day())),
                          civil.year() == shown.year() && civil.month() == shown.month(), date == today});
    }
    return result;
}

year_month_day TrayCalendar::shiftMonth(year_month_day displayedMonth, int months)
{
    // The year carries along: December 2026 plus one is January 2027. A result that is no valid
    // month leaves the date unchanged.
    const year_month target = displayedMonth.year() / displayedMonth.month() + std::chrono::months(months);
    if (!target.ok())
        return displayedMonth;
    // A shortened day is not restored by later moves: 31 January goes to 28 February in 2026, then
    // to 28 March.
    return clampedDay(target, displayedMonth.day());
}

std::string TrayCalendar::monthTitle(year_month_day displayedMonth) const
{
    const auto monthIndex = static_cast<unsigned>(displayedMonth.month());
    // A month value can hold numbers outside 1 to 12, which must not reach the array index below.
    if (monthIndex < 1 || monthIndex > 12)
        return {};
    return names_.monthNames[monthIndex - 1] + " " + std::to_string(static_cast<int>(displayedMonth.year()));
}

std::string TrayCalendar::todayLine() const
{
    // The weekday encoding already starts at 0 for Sunday and indexes the names directly, while
    // the month needs one taken off. Both lookups need today_ to be a valid date.
    const std::string& weekdayName = names_.shortWeekdayNames[weekday(sys_days(today_)).c_encoding()];
    const std::string& monthName = names_.shortMonthNames[static_cast<unsigned>(today_.month()) - 1];
    const std::string dayNumber = std::to_string(static_cast<unsigned>(today_.day()));
    return weekdayName + ", " + (names_.dayBeforeMonth ? dayNumber + " " + monthName : monthName + " " + dayNumber);
}

} // namespace tervalin::app
