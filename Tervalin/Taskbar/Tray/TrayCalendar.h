// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/LocaleCalendar.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace tervalin::app {

// One cell of the tray's month grid.
struct TrayCalendarDay {
    std::chrono::sys_days date{};
    int number = 0;
    bool inDisplayedMonth = false;
    bool isToday = false;

    friend bool operator==(const TrayCalendarDay&, const TrayCalendarDay&) = default;
};

// The calendar card's arithmetic on civil dates, in the user's locale: the
// first weekday, the names, and "today" as the local date of the caller's
// clock.
class TrayCalendar {
public:
    TrayCalendar(platform::LocaleCalendarNames names, std::chrono::year_month_day today);

    // The date of `time` in the process's time zone.
    static std::chrono::year_month_day localDate(platform::WallTime time);

    const platform::LocaleCalendarNames& names() const { return names_; }
    std::chrono::year_month_day today() const { return today_; }

    // The seven column headings, the locale's first weekday first.
    std::array<std::string, 7> weekdaySymbols() const;
    // Whole weeks from the first weekday on or before the 1st of
    // `displayedMonth`'s month to the last weekday on or after its last day:
    // 28, 35 or 42 cells.
    std::vector<TrayCalendarDay> monthDays(std::chrono::year_month_day displayedMonth) const;
    // `displayedMonth` moved by whole months; the day of the month is kept
    // where the target month has it, else it becomes that month's last day.
    static std::chrono::year_month_day shiftMonth(std::chrono::year_month_day displayedMonth, int months);

    // "March 2026": the month's name as it stands alone, then the year.
    std::string monthTitle(std::chrono::year_month_day displayedMonth) const;
    // Today as a short date in the locale's words and order: "Wed, Mar 4"
    // or "Wed, 4 Mar".
    std::string todayLine() const;

private:
    platform::LocaleCalendarNames names_;
    std::chrono::year_month_day today_;
};

} // namespace tervalin::app
