// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Identifiers/Iso8601.h"

#include <chrono>
#include <cstdio>

namespace platform {
namespace {

// Converts between wall-clock times and fixed-width UTC text. Parsing checks the text against this
// pattern, where 'd' stands for a digit and other characters for themselves, then reads the fields
// at fixed offsets and checks their ranges. Formatting goes the other way, splitting the time into
// a date and a time of day.
constexpr std::string_view pattern = "dddd-dd-ddTdd:dd:ddZ";

bool matchesPattern(std::string_view text)
{
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (pattern[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != pattern[i])
            return false;
    }
    return true;
}

// Checks nothing itself: matchesPattern must have accepted the text first. "2026" builds up as 2,
// 20, 202, 2026.
int digitsAt(std::string_view text, std::size_t offset, std::size_t count)
{
    int value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = value * 10 + (text[offset + i] - '0');
    return value;
}

} // namespace

std::string iso8601UTC(WallTime time)
{
    namespace chrono = std::chrono;
    // Floor, not truncation, matters before 1970: half a second before the epoch becomes
    // 1969-12-31T23:59:59Z, not 1970-01-01T00:00:00Z. Flooring the day likewise keeps the time of
    // day within 0 to 86399 seconds.
    const auto second = chrono::floor<chrono::seconds>(time);
    const auto day = chrono::floor<chrono::days>(second);
    const chrono::year_month_day date{day};
    const chrono::hh_mm_ss clock{second - day};

    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return buffer;
}

std::optional<WallTime> parseISO8601UTC(std::string_view text)
{
    namespace chrono = std::chrono;
    if (!matchesPattern(text))
        return std::nullopt;
    const chrono::year_month_day date{chrono::year{digitsAt(text, 0, 4)},
                                      chrono::month{static_cast<unsigned>(digitsAt(text, 5, 2))},
                                      chrono::day{static_cast<unsigned>(digitsAt(text, 8, 2))}};
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    // The digits alone would admit month 13 or February 30; ok() knows month lengths and leap
    // years. A leap second written as 60 is refused.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return chrono::time_point_cast<WallClock::duration>(chrono::sys_days{date} + chrono::hours{hour} +
                                                        chrono::minutes{minute} + chrono::seconds{second});
}

} // namespace platform
