// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/GlibcLocaleCalendar.h"

#include "Platform/Foundation/Log/Logger.h"

#include <chrono>
#include <cstdint>

#include <langinfo.h>
#include <locale.h>

namespace platform {

namespace {

// The first character of a UTF-8 text, whole.
std::string firstCharacter(const char* text)
{
    // The cast to unsigned is needed because char is signed on many platforms: there a lead byte
    // such as 0xC3 would be negative and fail each comparison below.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    // The lead byte of a UTF-8 sequence tells its length. For "é" (0xC3 0xA9) the lead is at least
    // 0xC0 but below 0xE0, so two bytes are taken.
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    std::string result;
    // The check for the terminator keeps a cut-off sequence from being read past its end, and an
    // empty text gives an empty result.
    for (std::size_t i = 0; i < length && text[i] != '\0'; ++i)
        result += text[i];
    return result;
}

} // namespace

GlibcLocaleCalendar::GlibcLocaleCalendar(std::string localeName) : localeName_(std::move(localeName)) {}

int GlibcLocaleCalendar::firstWeekdayFrom(unsigned week1stDay, int firstWeekdayIndex)
{
    using namespace std::chrono;
    // Splits the YYYYMMDD number by its digits: 19971130 gives year 1997, month 199711 % 100 = 11
    // and day 30, a Sunday.
    const year_month_day date{year(static_cast<int>(week1stDay / 10000)), month((week1stDay / 100) % 100),
                              day(week1stDay % 100)};
    // Locale data that makes no real date, or an index outside 1 to 7, falls back to Sunday.
    if (!date.ok() || firstWeekdayIndex < 1 || firstWeekdayIndex > 7)
        return 1;
    const unsigned counted = weekday(sys_days(date)).c_encoding(); // 0 Sunday
    // Adds the two offsets and wraps them within the week. A Sunday (0) with index 2 gives (0 + 2
    // - 1) % 7 + 1 = 2, Monday; a Monday (1) with index 1 gives 2 as well.
    return static_cast<int>((counted + static_cast<unsigned>(firstWeekdayIndex) - 1) % 7) + 1;
}

bool GlibcLocaleCalendar::dayBeforeMonthIn(std::string_view dateFormat)
{
    for (std::size_t i = 0; i + 1 < dateFormat.size(); ++i) {
        if (dateFormat[i] != '%')
            continue;
        std::size_t at = i + 1;
        // Flags, widths and the E and O modifiers stand between % and the
        // conversion.
        constexpr std::string_view modifiers = "_-0^#EO123456789";
        // Steps over these so that "%-d" is recognised by its 'd'.
        while (at < dateFormat.size() && modifiers.find(dateFormat[at]) != std::string_view::npos)
            ++at;
        if (at == dateFormat.size())
            break;
        // The first conversion that shows a day or a month decides: "%d.%m.%Y" stops at 'd' with
        // true, "%m/%d/%Y" at 'm' with false.
        switch (dateFormat[at]) {
        case 'd':
        case 'e': return true;
        case 'm':
        case 'b':
        case 'B':
        case 'h':
        case 'D': // %m/%d/%y
        case 'F': // %Y-%m-%d
            return false;
        default: break;
        }
        // Moves on to the conversion character itself, so the second '%' of "%%d" is not taken for
        // the start of "%d".
        i = at;
    }
    return false;
}

LocaleCalendarNames GlibcLocaleCalendar::names() const
{
    // A locale object of its own leaves the process's global locale as it is.
    locale_t locale = ::newlocale(LC_TIME_MASK, localeName_.c_str(), nullptr);
    if (locale == nullptr) {
        Logger("com.caldremon.tervalin.platform", "desktop")
            .notice("the locale " + (localeName_.empty() ? std::string("of the environment") : localeName_) +
                    " is not installed; calendars use the C locale");
        locale = ::newlocale(LC_TIME_MASK, "C", nullptr);
    }

    LocaleCalendarNames names;
    // Both are numbers that the C library hands out in the place of text.
    const auto week1stDay =
        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(::nl_langinfo_l(_NL_TIME_WEEK_1STDAY, locale)));
    // Here the number is the first byte of the data, while the week's first day above is the
    // pointer value itself.
    const int firstWeekdayIndex = ::nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, locale)[0];
    names.firstWeekday = firstWeekdayFrom(week1stDay, firstWeekdayIndex);
    // ALTMON_1 gives the month's name as it stands alone, which in some languages differs from its
    // form within a date.
    for (int month = 0; month < 12; ++month)
        names.monthNames[static_cast<std::size_t>(month)] = ::nl_langinfo_l(ALTMON_1 + month, locale);
    // ABDAY_1 is Sunday, so index 0 is Sunday whatever the locale's first weekday.
    for (int day = 0; day < 7; ++day)
        names.veryShortWeekdaySymbols[static_cast<std::size_t>(day)] =
            firstCharacter(::nl_langinfo_l(ABDAY_1 + day, locale));
    for (int day = 0; day < 7; ++day)
        names.shortWeekdayNames[static_cast<std::size_t>(day)] = ::nl_langinfo_l(ABDAY_1 + day, locale);
    for (int month = 0; month < 12; ++month)
        names.shortMonthNames[static_cast<std::size_t>(month)] = ::nl_langinfo_l(ABMON_1 + month, locale);
    names.dayBeforeMonth = dayBeforeMonthIn(::nl_langinfo_l(D_FMT, locale));
    ::freelocale(locale);
    return names;
}

} // namespace platform
