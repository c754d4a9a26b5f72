// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/HeldRecordingFile.h"

#include "Platform/Foundation/Files/FileError.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace platform {
namespace {

// The recording's file is locked from the moment it is made, also while the
// file sink empties and fills it through a descriptor of its own, and free
// once the recording lets it go; the file itself stays.
TEST(HeldRecordingFile, TheFileIsLockedWhileHeldThroughItsWriterEmptyingItAndStaysWhenLetGo)
{
    testing::TemporaryHome home;
    const auto file = home.root() / "pelvarin-rec-1.mp4";
    std::optional<HeldRecordingFile> held(std::in_place, file);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "fragments";
    EXPECT_FALSE(ExclusiveFileLock::tryToTake(file));

    held.reset();
    EXPECT_TRUE(ExclusiveFileLock::tryToTake(file));
    std::ifstream kept(file);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "fragments");
}

// A power cut costs at most the last few seconds: the data is synced every
// 2 s while the file is held, on the queue it was given (never the writer's
// thread), and no more once it is let go. A disk that refuses the sync is
// logged once, not every 2 s.
TEST(HeldRecordingFile, HeldFileIsSyncedEveryTwoSecondsOnItsQueueUntilLetGo)
{
    testing::TemporaryHome home;
    ScopedLogCapture logs;
    VirtualScheduler scheduler;
    const auto queue = scheduler.makeSerialQueue("recording");
    std::vector<std::pair<double, bool>> syncs;
    bool refuse = false;
    std::optional<HeldRecordingFile> held(std::in_place, home.root() / "pelvarin-rec-1.mp4",
                                          [&](const ExclusiveFileLock& lock) {
                                              syncs.emplace_back(toSeconds(scheduler.uptime()), queue->isCurrent());
                                              if (refuse)
                                                  throw FileError::fromErrno(EIO, "fdatasync", "recording");
                                              lock.syncData();
                                          });
    const double start = toSeconds(scheduler.uptime());
    held->keepSynced(queue);

    scheduler.advance(seconds(1.9));
    EXPECT_TRUE(syncs.empty());
    scheduler.advance(seconds(4.2));
    EXPECT_EQ(syncs, (std::vector<std::pair<double, bool>>{{start + 2, true}, {start + 4, true}, {start + 6, true}}));

    refuse = true;
    scheduler.advance(seconds(4));
    EXPECT_EQ(syncs.size(), 5u);
    int reported = 0;
    for (const auto& record : logs.records())
        reported += record.message.starts_with("The recording could not be synced to the disk: ");
    EXPECT_EQ(reported, 1);

    held.reset();
    scheduler.advance(seconds(10));
    EXPECT_EQ(syncs.size(), 5u);
}

} // namespace
} // namespace platform
