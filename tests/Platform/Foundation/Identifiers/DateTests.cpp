// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Identifiers/Iso8601.h"
#include "Platform/Foundation/Identifiers/ReferenceDate.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::sys_days;
using namespace std::chrono_literals;

// Checks the conversions between wall-clock time and two outside forms: seconds from the start of
// 2001 in UTC, held as a double, and ISO 8601 text in whole UTC seconds. Expected instants are
// built from calendar dates by utc, which adds a time of day to midnight and casts to the wall
// clock's own tick. Both directions are checked, then input that must be refused: out_of_range for
// numbers, nullopt for text.
WallTime utc(std::chrono::year_month_day date, std::chrono::seconds timeOfDay = {})
{
    return std::chrono::time_point_cast<WallClock::duration>(sys_days{date} + timeOfDay);
}

TEST(ReferenceDate, CountsSecondsFromTheStartOf2001)
{
    using std::chrono::January;
    EXPECT_EQ(secondsSinceReferenceDate(utc(2001y / January / 1)), 0.0);
    EXPECT_EQ(secondsSinceReferenceDate(utc(2001y / January / 2, 1s) + milliseconds(500)), 86401.5);
    // From 1970 to 2001 there are 11323 days, and 11323 * 86400 = 978307200; times before 2001 are
    // negative.
    EXPECT_EQ(secondsSinceReferenceDate(utc(1970y / January / 1)), -978307200.0);

    EXPECT_EQ(wallTimeFromReferenceSeconds(86401.5), utc(2001y / January / 2, 1s) + milliseconds(500));
    EXPECT_EQ(wallTimeFromReferenceSeconds(-978307200.0), WallTime{});
}

TEST(ReferenceDate, RoundTripsToWithinAMicrosecond)
{
    const WallTime now = WallClock::now();
    // Exact equality would be too strict: near 8e8 seconds, neighbouring doubles lie about 0.12
    // microseconds apart.
    EXPECT_LE(std::chrono::abs(wallTimeFromReferenceSeconds(secondsSinceReferenceDate(now)) - now), 1us);
}

TEST(ReferenceDate, RefusesNumbersTheWallClockCannotHold)
{
    // Finite values can fail too: -1e11 seconds is some 3170 years before 2001, while a 64-bit
    // count of nanoseconds reaches only about 292 years either side of its epoch.
    for (const double seconds : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), 1e300, -1e11})
        EXPECT_THROW(wallTimeFromReferenceSeconds(seconds), std::out_of_range) << seconds;
}

struct Iso8601Case {
    std::string text;
    WallTime time;
};

class Iso8601RoundTrip : public ::testing::TestWithParam<Iso8601Case> {};

TEST_P(Iso8601RoundTrip, WritesAndReadsWholeSecondsInUtc)
{
    EXPECT_EQ(iso8601UTC(GetParam().time), GetParam().text);
    EXPECT_EQ(parseISO8601UTC(GetParam().text), GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, Iso8601RoundTrip,
    ::testing::Values(Iso8601Case{"2026-12-12T13:48:26Z", utc(2026y / 12 / 12, 13h + 48min + 26s)},
                      Iso8601Case{"2001-01-01T00:00:00Z", utc(2001y / 1 / 1)},
                      Iso8601Case{"1970-01-01T00:00:00Z", WallTime{}},
                      Iso8601Case{"1969-12-31T23:59:59Z", WallTime{} - 1s},
                      Iso8601Case{"2024-02-29T23:59:59Z", utc(2024y / 2 / 29, 23h + 59min + 59s)}));

TEST(Iso8601, DropsFractionsTowardThePast)
{
    const WallTime base = utc(2026y / 12 / 12, 13h + 48min + 26s);
    EXPECT_EQ(iso8601UTC(base + 999ms), "2026-12-12T13:48:26Z");
    // Cutting toward zero would give 1970-01-01T00:00:00Z here; times before 1970 must round down
    // as well.
    EXPECT_EQ(iso8601UTC(WallTime{} - 1ms), "1969-12-31T23:59:59Z");
}

TEST(Iso8601, RefusesOtherFormsAndImpossibleDates)
{
    for (const char* text :
         {"", "2026-12-12", "2026-12-12T13:48:26", "2026-12-12T13:48:26z", "2026-12-12t13:48:26Z",
          "2026-12-12 13:48:26Z", "2026-12-12T13:48:26.5Z", "2026-12-12T13:48:26+00:00", "2026-12-12T13:48:26Z ",
          "26-12-12T13:48:26Z", "2026-13-01T00:00:00Z", "2026-00-01T00:00:00Z", "2023-02-29T00:00:00Z",
          "2026-04-31T00:00:00Z", "2026-12-12T24:00:00Z", "2026-12-12T13:60:00Z", "2026-12-12T13:48:60Z",
          "+026-12-12T13:48:26Z"})
        EXPECT_EQ(parseISO8601UTC(text), std::nullopt) << text;
}

} // namespace
} // namespace platform
