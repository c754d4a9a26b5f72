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

    friend bool operator==(const LocaleCalendarNames&, const LocaleCalendarNames&) = default;
};

// The user's locale for calendars. Any thread.
class LocaleCalendar {
public:
    virtual ~LocaleCalendar() = default;

    virtual LocaleCalendarNames names() const = 0;
};

} // namespace platform
