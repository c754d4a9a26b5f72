// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtWallClockTicks.h"

#include "tests/Platform/UI/EventWaiting.h"
#include "tests/Platform/UI/TimeZoneFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::TimeZoneFolder;
using WallClock = std::chrono::system_clock;

TEST(QtWallClockTicksTest, TheNextTickIsTheNextWholePeriodOfTheWallClock)
{
    const WallClock::time_point minute(std::chrono::duration_cast<WallClock::duration>(28'000'000min));
    EXPECT_EQ(QtWallClockTicks::nextTick(minute, 60s), minute + 1min) << "a whole minute ticks at the next one";
    EXPECT_EQ(QtWallClockTicks::nextTick(minute + 1ms, 60s), minute + 1min);
    EXPECT_EQ(QtWallClockTicks::nextTick(minute + 59s + 999ms, 60s), minute + 1min);
    EXPECT_EQ(QtWallClockTicks::nextTick(minute + 17s + 300ms, 1s), minute + 18s);
}

// Ticks come as the wall clock passes each whole period, never before it:
// a clock that shows minutes shows the new one as it begins.
TEST(QtWallClockTicksTest, TicksComeAsTheWallClockPassesEachWholePeriod)
{
    std::vector<WallClock::time_point> ticks;
    const WallClock::time_point first = QtWallClockTicks::nextTick(WallClock::now(), 1s);
    QtWallClockTicks clock(1s, [&] { ticks.push_back(WallClock::now()); });
    ASSERT_TRUE(testing::runEventsUntil([&] { return ticks.size() >= 2; }, 5s));
    EXPECT_GE(ticks[0], first);
    EXPECT_GE(ticks[1], first + 1s);
}

struct ZoneChange {
    const char* name;
    std::function<void(const TimeZoneFolder&)> make;
    // What the folder holds before the clock starts, over the fixture's.
    std::function<void(const TimeZoneFolder&)> before = [](const TimeZoneFolder&) {};
};

// The zone as a file of its own, as installers that copy it leave it.
void copiedZone(const TimeZoneFolder& zone)
{
    fs::remove(zone.zoneFile());
    std::ofstream(zone.zoneFile()) << "TZif";
}

void PrintTo(const ZoneChange& change, std::ostream* out) { *out << change.name; }

class QtWallClockZoneTest : public ::testing::TestWithParam<ZoneChange> {};

// A new time zone sets no clock, yet every local time shown is then wrong:
// the clock ticks as soon as the file that holds the zone changes, however
// it is changed, not at its next whole period (here a day away).
TEST_P(QtWallClockZoneTest, ANewTimeZoneTicksAtOnce)
{
    TimeZoneFolder zone;
    GetParam().before(zone);
    int ticks = 0;
    QtWallClockTicks clock(24h, [&] { ++ticks; }, nullptr, zone.zoneFile());
    GetParam().make(zone);
    EXPECT_TRUE(testing::runEventsUntil([&] { return ticks > 0; }));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QtWallClockZoneTest,
    ::testing::Values(
        // systemd's timedated and ln -sf: a new link renamed over the old.
        ZoneChange{"ALinkRenamedOverIt", [](const TimeZoneFolder& zone) { zone.setZone("Asia/Tokyo"); }},
        // An older ln -sf: the link removed, then made anew.
        ZoneChange{"ALinkRemovedAndMadeAgain",
                   [](const TimeZoneFolder& zone) {
                       fs::remove(zone.zoneFile());
                       fs::create_symlink("/usr/share/zoneinfo/Asia/Tokyo", zone.zoneFile());
                   }},
        // A zone file copied in place of the link.
        ZoneChange{"AFileCopiedInItsPlace", copiedZone},
        // A copied zone file written over with another zone.
        ZoneChange{"ACopiedFileRewritten",
                   [](const TimeZoneFolder& zone) { std::ofstream(zone.zoneFile()) << "TZif2"; }, copiedZone}),
    [](const auto& row) { return std::string(row.param.name); });

// Only the zone file counts: a change beside it in the same folder ticks
// nothing. A second clock, whose zone file is made after that change, shows
// by its tick that the kernel has told of the change by then.
TEST(QtWallClockTicksTest, AChangeBesideTheZoneFileTicksNothing)
{
    TimeZoneFolder zone;
    int ticks = 0;
    QtWallClockTicks clock(24h, [&] { ++ticks; }, nullptr, zone.zoneFile());
    int markerTicks = 0;
    QtWallClockTicks marker(24h, [&] { ++markerTicks; }, nullptr, zone.folder() / "marker");
    std::ofstream(zone.folder() / "hostname") << "another\n";
    fs::rename(zone.folder() / "hostname", zone.folder() / "hostname.old");
    std::ofstream(zone.folder() / "marker") << "\n";
    ASSERT_TRUE(testing::runEventsUntil([&] { return markerTicks > 0; }));
    EXPECT_EQ(ticks, 0);

    zone.setZone("Asia/Tokyo");
    EXPECT_TRUE(testing::runEventsUntil([&] { return ticks > 0; }));
}

} // namespace
} // namespace platform
