// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

namespace platform {

// What a month calendar needs of the user's locale.
struct LocaleCalendarNames {
    // 1 Sunday, 2 Monday ... 7 Saturday.
    int firstWeekday = 1;
    // The months' full names as they stand alone (a calendar's title),
    // January first.
    std::array<std::string, 12> monthNames{};
    // One letter (or the locale's shortest form) per weekday, Sunday first.
    std::array<std::string, 7> veryShortWeekdaySymbols{};
    // The abbreviated names a short date is written with ("Wed", "Mar"),
    // Sunday and January first.
    std::array<std::string, 7> shortWeekdayNames{};
    std::array<std::string, 12> shortMonthNames{};
    // The locale writes the day before the month ("4 Mar", not "Mar 4").
    bool dayBeforeMonth = false;

    friend bool operator==(const LocaleCalendarNames&, const LocaleCalendarNames&) = default;
};

// The user's locale for calendars. Any thread.
class LocaleCalendar {
public:
    virtual ~LocaleCalendar() = default;

    virtual LocaleCalendarNames names() const = 0;
};

} // namespace platform
