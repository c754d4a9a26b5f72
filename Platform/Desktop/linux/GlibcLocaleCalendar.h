// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/LocaleCalendar.h"

#include <string>
#include <string_view>

namespace platform {

// Calendar names from the C library's locale data (LC_TIME).
class GlibcLocaleCalendar final : public LocaleCalendar {
public:
    // `localeName` as setlocale takes it ("de_DE.UTF-8"); empty: the user's,
    // from LC_ALL, LC_TIME and LANG. A locale that is not installed reads
    // as the "C" locale.
    explicit GlibcLocaleCalendar(std::string localeName);

    LocaleCalendarNames names() const override;

    // The first weekday (1 Sunday ... 7 Saturday) from the locale's
    // week-1stday (a date written YYYYMMDD that falls on the day counted as
    // 1) and its first_weekday (1...7, counted from that day).
    static int firstWeekdayFrom(unsigned week1stDay, int firstWeekdayIndex);
    // Whether a date format as strftime takes it ("%d.%m.%Y") puts the day
    // before the month.
    static bool dayBeforeMonthIn(std::string_view dateFormat);

private:
    const std::string localeName_;
};

} // namespace platform
