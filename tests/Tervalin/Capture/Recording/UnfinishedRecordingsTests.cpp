// SPDX-License-Identifier: GPL-3.0-or-later
// What the start-up sweep does with the recordings earlier runs left in the
// cache: which it offers, which it keeps, and which go.
#include "Tervalin/Capture/Recording/RecordingFiles.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Identifiers/Iso8601.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Platform/Recording/Mp4Boxes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace tervalin::app {
namespace {

using namespace std::chrono_literals;
using Paths = std::vector<std::filesystem::path>;

constexpr auto day = std::chrono::hours(24);

class UnfinishedRecordingsTest : public ::testing::Test {
protected:
    // A recording left with its first fragment, its file last written
    // `age` before `now`.
    std::filesystem::path leftRecording(std::chrono::hours age)
    {
        const auto file = temporaryRecordingPath(files);
        std::ofstream(file, std::ios::binary) << platform::testing::firstFragmentRecording();
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::from_sys(now - age));
        return file;
    }

    std::filesystem::path offeredList() const { return folder() / "offered"; }
    std::filesystem::path folder() const { return home.home() / ".cache" / "tervalin" / "recordings"; }

    bool logged(const std::string& text) const
    {
        for (const auto& record : logs.records())
            if (record.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    platform::testing::TemporaryHome home;
    platform::ScopedLogCapture logs;
    platform::LinuxFileManager files;
    // Whole seconds, as the offered list keeps them.
    const platform::WallTime now = *platform::parseISO8601UTC("2026-03-02T10:00:00Z");
};

// A user away for longer than a week still finds the recording the crash
// left: the week it waits begins when it is offered, however old its file,
// and it goes at the first start a week after that. Nothing else in the
// folder is touched.
TEST_F(UnfinishedRecordingsTest, AKeptRecordingGoesAWeekAfterItWasOfferedHoweverOldItsFile)
{
    const auto monthOld = leftRecording(30 * day);
    const auto other = folder() / "notes.txt";
    std::ofstream(other) << "notes";

    EXPECT_EQ(sweepUnfinishedRecordings(files, now), Paths{monthOld});
    EXPECT_TRUE(std::filesystem::exists(monthOld));
    EXPECT_TRUE(logged(monthOld.string()));

    EXPECT_EQ(sweepUnfinishedRecordings(files, now + 7 * day - 1s), Paths{});
    EXPECT_TRUE(std::filesystem::exists(monthOld));

    EXPECT_EQ(sweepUnfinishedRecordings(files, now + 7 * day), Paths{});
    EXPECT_FALSE(std::filesystem::exists(monthOld));
    EXPECT_TRUE(logged("Removed an unfinished recording offered a week ago: " + monthOld.string()));
    EXPECT_TRUE(std::filesystem::exists(other));
}

// The offered list of an earlier version names the recordings without a
// time: each counts as offered at the first start that reads it, is not
// offered again, and waits its week from then, however old its file.
TEST_F(UnfinishedRecordingsTest, AnOfferedListWithoutTimesCountsItsRecordingsAsOfferedAtThisStart)
{
    const auto told = leftRecording(20 * day);
    const auto untold = leftRecording(10 * day);
    std::ofstream(offeredList()) << told.filename().string() << "\n";

    EXPECT_EQ(sweepUnfinishedRecordings(files, now), Paths{untold});
    std::ostringstream list;
    list << std::ifstream(offeredList()).rdbuf();
    EXPECT_EQ(list.str(), ([&] {
                  std::string lines;
                  for (const auto& file : std::set<std::string>{told.filename(), untold.filename()})
                      lines += file + "\t2026-03-02T10:00:00Z\n";
                  return lines;
              }()));

    EXPECT_EQ(sweepUnfinishedRecordings(files, now + 7 * day - 1s), Paths{});
    EXPECT_TRUE(std::filesystem::exists(told));
    EXPECT_TRUE(std::filesystem::exists(untold));
    EXPECT_EQ(sweepUnfinishedRecordings(files, now + 7 * day), Paths{});
    EXPECT_FALSE(std::filesystem::exists(told));
    EXPECT_FALSE(std::filesystem::exists(untold));
}

} // namespace
} // namespace tervalin::app
