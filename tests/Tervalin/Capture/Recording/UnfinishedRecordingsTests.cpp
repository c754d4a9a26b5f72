// SPDX-License-Identifier: GPL-3.0-or-later
// What the start-up sweep does with the recordings earlier runs left in the
// cache: which it offers, which it keeps, and which go.
#include "Tervalin/Capture/Recording/RecordingFiles.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Identifiers/Iso8601.h"
#include "Platform/Foundation/Files/FileError.h"
#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Media/gstreamer/GstVideoDecoder.h"
#include "Platform/Recording/HeldRecordingFile.h"
#include "Platform/Recording/RecordedFileContents.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Platform/Recording/Mp4Boxes.h"
#include "tests/Platform/Recording/MuxerWrites.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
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
    std::string offeredListText() const
    {
        std::ostringstream list;
        list << std::ifstream(offeredList()).rdbuf();
        return list.str();
    }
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
    EXPECT_EQ(offeredListText(), ([&] {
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

// Another copy of Tervalin (on another display) is recording into the
// cache folder when this one starts: its file is locked, and is neither
// offered nor noted as offered, so that it is offered once that copy ends
// without saving it.
TEST_F(UnfinishedRecordingsTest, ARecordingBeingMadeIsLeftAloneAndOfferedOnceNobodyMakesIt)
{
    const auto beingMade = leftRecording(0 * day);
    std::optional<platform::HeldRecordingFile> recorder(std::in_place, beingMade);

    EXPECT_EQ(sweepUnfinishedRecordings(files, now), Paths{});
    EXPECT_TRUE(std::filesystem::exists(beingMade));
    EXPECT_EQ(offeredListText().find(beingMade.filename().string()), std::string::npos) << offeredListText();

    // That copy was killed.
    recorder.reset();
    EXPECT_EQ(sweepUnfinishedRecordings(files, now + 1h), Paths{beingMade});
}

// Only a file into which nothing was recorded (the recording was killed
// during its countdown) is removed; one that holds recorded data is kept
// and offered, also when no player can show it (killed in its first half
// second, before the first index).
TEST_F(UnfinishedRecordingsTest, OnlyARecordingIntoWhichNothingWasRecordedIsRemoved)
{
    using platform::testing::mp4Start;
    struct Left {
        std::string name;
        std::string bytes;
        bool offered;
    };
    const Left cases[] = {
        {"empty", "", false},
        {"the file's start and no picture", mp4Start() + std::string("\0\0\0\0mdat", 8), false},
        {"pictures without their index", mp4Start() + std::string("\0\0\0\0mdat", 8) + std::string(900, 'p'), true},
        {"its first fragment", platform::testing::firstFragmentRecording(), true},
    };
    for (const Left& left : cases) {
        SCOPED_TRACE(left.name);
        const auto file = temporaryRecordingPath(files);
        std::ofstream(file, std::ios::binary) << left.bytes;

        EXPECT_EQ(sweepUnfinishedRecordings(files, now), left.offered ? Paths{file} : Paths{});
        EXPECT_EQ(std::filesystem::exists(file), left.offered);
        EXPECT_EQ(offeredListText().find(file.filename().string()) != std::string::npos, left.offered);
        EXPECT_EQ(logged("Removed an unfinished recording that holds nothing recorded: " + file.string()),
                  !left.offered);
    }
}

// The frames a file plays.
int framesPlayed(const std::filesystem::path& file)
{
    platform::GstVideoDecoder decoder;
    auto reader = decoder.open(file, 64);
    if (!reader)
        return 0;
    int frames = 0;
    while (reader->nextFrame())
        ++frames;
    return reader->failed() ? 0 : frames;
}

// The recorder's muxer finishes a file in place at the stop; a kill at
// logout, a quit that could not wait or a power cut inside that rewrite
// leaves every fragment and no index a player reads. The next start offers
// that file like any kept recording, and it plays every fragment, as the
// file did before the finishing began; a file cut before or after the
// finishing is offered as it is.
TEST_F(UnfinishedRecordingsTest, ARecordingWhoseFinishingWasCutShortIsOfferedAndPlays)
{
    using platform::testing::FinishingMoment;
    const auto writes = platform::testing::MuxerWrites::record(home.root());
    ASSERT_TRUE(writes);
    const auto file = temporaryRecordingPath(files);
    std::ofstream(file, std::ios::binary) << writes->fileAt(FinishingMoment::notBegun);
    const int everyFragment = framesPlayed(file);
    ASSERT_GT(everyFragment, 0);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << writes->fileAt(FinishingMoment::finished);
    const int finished = framesPlayed(file);
    // All but the pictures after the last fragment.
    ASSERT_GE(everyFragment, finished * 2 / 3) << everyFragment << " of " << finished;
    std::filesystem::remove(file);

    for (const auto moment : {FinishingMoment::notBegun, FinishingMoment::indexSetAside, FinishingMoment::dataWidened,
                              FinishingMoment::finalIndexHalfWritten, FinishingMoment::finished}) {
        SCOPED_TRACE(::testing::PrintToString(moment));
        const auto left = temporaryRecordingPath(files);
        std::ofstream(left, std::ios::binary) << writes->fileAt(moment);
        const bool cutShort = moment != FinishingMoment::notBegun && moment != FinishingMoment::finished;

        EXPECT_EQ(sweepUnfinishedRecordings(files, now), Paths{left});
        EXPECT_EQ(framesPlayed(left), moment == FinishingMoment::finished ? finished : everyFragment);
        EXPECT_EQ(logged("An unfinished recording whose finishing was cut short plays again: " + left.string()),
                  cutShort);
        for (const auto& entry : std::filesystem::directory_iterator(folder()))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

// Whether the recording's lock was held, by the sweep, whenever the sweep
// removed a recording (as the file manager sees it) or had put one back (as
// its log line says).
class LockWatch final : public platform::LinuxFileManager, public platform::LogSink {
public:
    std::map<std::filesystem::path, bool> lockedWhileChanged;

    void removeItem(const std::filesystem::path& path) override
    {
        if (path.extension() == ".mp4")
            note(path);
        LinuxFileManager::removeItem(path);
    }
    void receive(const platform::LogRecord& record) noexcept override
    {
        constexpr std::string_view restored = "An unfinished recording whose finishing was cut short plays again: ";
        if (record.message.starts_with(restored))
            note(record.message.substr(restored.size()));
    }

private:
    void note(const std::filesystem::path& recording)
    {
        try {
            lockedWhileChanged[recording] = !platform::ExclusiveFileLock::tryToTake(recording);
        } catch (const platform::FileError&) {
            lockedWhileChanged[recording] = false;
        }
    }
};

// Whether another copy is writing a recording is told by its lock alone: a
// lock that cannot be looked at (no lock service on a network home, no
// descriptor left) says nothing, and the recording stays as it is, neither
// removed nor put back nor offered, whatever it holds, with the reason in
// the log. Once the lock can be taken, the sweep holds it while it removes
// the recording or puts it back.
TEST_F(UnfinishedRecordingsTest, ARecordingIsRemovedOrPutBackOnlyWhileTheSweepHoldsItsLock)
{
    const auto writes = platform::testing::MuxerWrites::record(home.root());
    ASSERT_TRUE(writes);
    const auto nothingRecorded = temporaryRecordingPath(files);
    std::ofstream(nothingRecorded, std::ios::binary) << "";
    const auto cutShort = temporaryRecordingPath(files);
    std::ofstream(cutShort, std::ios::binary) << writes->fileAt(platform::testing::FinishingMoment::dataWidened);
    const auto offeredAWeekAgo = leftRecording(8 * day);
    const std::string offers = offeredAWeekAgo.filename().string() + "\t2026-02-23T10:00:00Z\n";
    std::ofstream(offeredList()) << offers;
    const auto bytesOf = [](const std::filesystem::path& file) {
        std::ostringstream bytes;
        bytes << std::ifstream(file, std::ios::binary).rdbuf();
        return bytes.str();
    };
    std::map<std::filesystem::path, std::string> left;
    for (const auto& file : {nothingRecorded, cutShort, offeredAWeekAgo})
        left[file] = bytesOf(file);

    for (const int error : {ENOLCK, EMFILE}) {
        SCOPED_TRACE(std::strerror(error));
        logs.clear();
        const RecordingLockAttempt unanswered =
            [error](const std::filesystem::path& recording) -> std::optional<platform::ExclusiveFileLock> {
            throw platform::FileError::fromErrno(error, "lock", recording);
        };
        EXPECT_EQ(sweepUnfinishedRecordings(files, now, unanswered), Paths{});
        for (const auto& [file, bytes] : left) {
            EXPECT_TRUE(std::filesystem::exists(file)) << file;
            EXPECT_EQ(bytesOf(file), bytes) << file;
            EXPECT_TRUE(logged("Could not tell whether a recording is still being made, so it is left as it is: "
                               "lock " + file.string() + ": " + std::strerror(error)))
                << file;
        }
        EXPECT_EQ(offeredListText(), offers);
    }

    const auto watch = std::make_shared<LockWatch>();
    const auto watching = platform::LogRouter::addSink(watch, platform::LogLevel::notice);
    EXPECT_EQ(sweepUnfinishedRecordings(*watch, now), Paths{cutShort});
    EXPECT_EQ(watch->lockedWhileChanged,
              (std::map<std::filesystem::path, bool>{{nothingRecorded, true}, {cutShort, true}, {offeredAWeekAgo, true}}));
    EXPECT_FALSE(std::filesystem::exists(nothingRecorded));
    EXPECT_FALSE(std::filesystem::exists(offeredAWeekAgo));
    EXPECT_EQ(platform::recordedFileContents(cutShort), platform::RecordedFileContents::playable);
}

// A restoring of an earlier version, which wrote a new file beside the
// recording, cut short (a crash, a power cut) left that file, and the
// recording whole: the next sweep removes it.
TEST_F(UnfinishedRecordingsTest, WhatARestoringCutShortLeftIsRemoved)
{
    const auto recording = leftRecording(0 * day);
    const auto halfWritten = folder() / ("." + recording.filename().string() + ".tmp-1234");
    std::ofstream(halfWritten, std::ios::binary) << "half";

    EXPECT_EQ(sweepUnfinishedRecordings(files, now), Paths{recording});
    EXPECT_FALSE(std::filesystem::exists(halfWritten));
    EXPECT_TRUE(std::filesystem::exists(recording));
}

} // namespace
} // namespace tervalin::app
