// SPDX-License-Identifier: GPL-3.0-or-later
// A recording whose finishing was cut short, put back as it was before the
// finishing began.
#include "Platform/Recording/RecordingRestore.h"

#include "Platform/Recording/RecordedFileContents.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Platform/Recording/MuxerWrites.h"
#include "tests/Platform/Recording/SmallDisk.h"
#include "tests/Support/TestRequirement.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <unistd.h>

namespace platform {

std::ostream& operator<<(std::ostream& out, const RestoringStep& step)
{
    switch (step.kind) {
    case RestoringStep::Kind::cut:
        return out << "cut at " << step.at;
    case RestoringStep::Kind::overwrite:
        return out << step.bytes.size() << " bytes at " << step.at;
    case RestoringStep::Kind::sync:
        return out << "sync";
    }
    return out;
}

namespace {

using namespace std::chrono_literals;
using namespace platform::testing;

std::string contentsOf(const std::filesystem::path& file)
{
    std::ostringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    return bytes.str();
}

std::vector<std::filesystem::path> entriesOf(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        entries.push_back(entry.path());
    return entries;
}

class RecordingRestoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(folder);
        writes = MuxerWrites::record(home.root());
        ASSERT_TRUE(writes);
    }

    // A recording left in the cache folder as the file stood at `moment`,
    // made a day ago.
    std::filesystem::path leftAt(FinishingMoment moment)
    {
        std::ofstream(recording, std::ios::binary | std::ios::trunc) << writes->fileAt(moment);
        std::filesystem::permissions(recording, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::filesystem::last_write_time(recording, made);
        return recording;
    }

    TemporaryHome home;
    const std::filesystem::path folder = home.root() / "recordings";
    const std::filesystem::path recording = folder / "pelvarin-rec-1.mp4";
    const std::filesystem::file_time_type made = std::filesystem::file_time_type::clock::now() - 24h;
    std::optional<MuxerWrites> writes;
};

// Cut anywhere inside its finishing, the file is put back byte for byte as
// it was before the finishing began, when it played, and keeps its time
// and its mode; nothing is left beside it. A file that plays as it is
// stays as it is.
TEST_F(RecordingRestoreTest, AFinishingCutShortIsUndoneAndAFileThatPlaysIsLeftAlone)
{
    const std::string before = writes->fileAt(FinishingMoment::notBegun);
    const std::pair<FinishingMoment, bool> moments[] = {
        {FinishingMoment::notBegun, false},
        {FinishingMoment::indexSetAside, true},
        {FinishingMoment::dataWidened, true},
        {FinishingMoment::finalIndexHalfWritten, true},
        {FinishingMoment::finished, false},
    };
    for (const auto& [moment, restored] : moments) {
        SCOPED_TRACE(::testing::PrintToString(moment));
        leftAt(moment);
        EXPECT_EQ(restoreRecordingBeforeItsFinishing(recording), restored);
        EXPECT_EQ(contentsOf(recording) == before, restored || moment == FinishingMoment::notBegun);
        EXPECT_EQ(contentsOf(recording) == writes->fileAt(moment), !restored);
        EXPECT_EQ(recordedFileContents(recording), RecordedFileContents::playable);
        EXPECT_EQ(std::filesystem::last_write_time(recording), made);
        EXPECT_EQ(std::filesystem::status(recording).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(entriesOf(folder), std::vector{recording});
    }
}

// A power cut writes the finishing's changes out in any order: a first
// data box widened over an index whose renaming never reached the disk is
// put back all the same.
TEST_F(RecordingRestoreTest, AWideningWhoseRenamingWasLostIsUndoneToo)
{
    std::string widened = writes->fileAt(FinishingMoment::dataWidened);
    const auto renamed = widened.find("hoov");
    ASSERT_NE(renamed, std::string::npos);
    widened.replace(renamed, 4, "moov");
    std::ofstream(recording, std::ios::binary) << widened;

    EXPECT_EQ(recordedFileContents(recording), RecordedFileContents::finishingCutShort);
    EXPECT_TRUE(restoreRecordingBeforeItsFinishing(recording));
    EXPECT_EQ(contentsOf(recording), writes->fileAt(FinishingMoment::notBegun));
}

// The pictures of the first fragment may hold any bytes, the name and size
// of an index among them: what only looks like the set-aside index, and is
// not followed by the fragments up to the end of the widened data, is not
// taken for it.
TEST_F(RecordingRestoreTest, PicturesThatLookLikeAnIndexAreNotTakenForIt)
{
    std::string widened = writes->fileAt(FinishingMoment::dataWidened);
    std::string before = writes->fileAt(FinishingMoment::notBegun);
    // Inside the first data box's pictures, which begin after its header
    // at 48: a box of 200 bytes named as the set-aside index is, opening
    // with a movie header of 108.
    const std::string lookalike =
        std::string("\0\0\0\xC8hoov\0\0\0\x6Cmvhd", 16);
    widened.replace(100, lookalike.size(), lookalike);
    before.replace(100, lookalike.size(), lookalike);
    std::ofstream(recording, std::ios::binary) << widened;

    EXPECT_TRUE(restoreRecordingBeforeItsFinishing(recording));
    EXPECT_EQ(contentsOf(recording), before);
}

const FinishingMoment cutMoments[] = {FinishingMoment::indexSetAside, FinishingMoment::dataWidened,
                                      FinishingMoment::finalIndexHalfWritten};

// How a test ends a restoring at a step, as a kill would.
struct Killed {};

// A restoring killed at any step, and the restoring at the next start
// killed at any step again, leave a file whose finishing was cut short, or
// the file put back; the restoring after that puts it back, byte for byte.
// No step lengthens the file.
TEST_F(RecordingRestoreTest, ARestoringKilledAtAnyStepLeavesAFileTheNextOnePutsBack)
{
    const std::string before = writes->fileAt(FinishingMoment::notBegun);
    // A restoring that comes as far as that step; one that has fewer ends.
    const auto restoringKilledAt = [&](std::size_t step) {
        std::size_t taken = 0;
        try {
            restoreRecordingBeforeItsFinishing(recording, [&](const RestoringStep&) {
                if (taken++ == step)
                    throw Killed{};
            });
        } catch (const Killed&) {
        }
        const RecordedFileContents left = recordedFileContents(recording);
        EXPECT_TRUE(left == RecordedFileContents::finishingCutShort
                    || (left == RecordedFileContents::playable && contentsOf(recording) == before))
            << static_cast<int>(left);
    };
    for (const auto moment : cutMoments) {
        SCOPED_TRACE(::testing::PrintToString(moment));
        leftAt(moment);
        std::vector<RestoringStep> steps;
        ASSERT_TRUE(restoreRecordingBeforeItsFinishing(recording, [&](const RestoringStep& step) {
            steps.push_back(step);
            if (step.kind == RestoringStep::Kind::overwrite) {
                EXPECT_LE(step.at + step.bytes.size(), std::filesystem::file_size(recording)) << step;
            }
        }));
        ASSERT_TRUE(contentsOf(recording) == before);
        for (std::size_t first = 0; first < steps.size(); ++first) {
            for (std::size_t second = 0; second <= steps.size(); ++second) {
                SCOPED_TRACE("killed at " + ::testing::PrintToString(steps[first]) + ", then at step "
                             + std::to_string(second));
                leftAt(moment);
                restoringKilledAt(first);
                if (second < steps.size())
                    restoringKilledAt(second);
                restoreRecordingBeforeItsFinishing(recording);
                EXPECT_TRUE(contentsOf(recording) == before);
                EXPECT_EQ(std::filesystem::last_write_time(recording), made);
                EXPECT_EQ(entriesOf(folder), std::vector{recording});
            }
        }
    }
}

// A power cut writes out what was not synced in any order, or not at all:
// whichever of a restoring's changes reach the disk, so long as all those
// before a sync do before any after it, the file is one whose finishing was
// cut short, or the file put back, and a restoring puts it back.
TEST_F(RecordingRestoreTest, WhateverAPowerCutLetsReachTheDiskARestoringPutsBack)
{
    const std::string before = writes->fileAt(FinishingMoment::notBegun);
    for (const auto moment : cutMoments) {
        SCOPED_TRACE(::testing::PrintToString(moment));
        const std::string left = writes->fileAt(moment);
        leftAt(moment);
        // The changes, each with how many syncs came before it.
        std::vector<std::pair<RestoringStep, int>> changes;
        int syncs = 0;
        ASSERT_TRUE(restoreRecordingBeforeItsFinishing(recording, [&](const RestoringStep& step) {
            if (step.kind == RestoringStep::Kind::sync)
                ++syncs;
            else
                changes.emplace_back(step, syncs);
        }));
        for (unsigned landed = 0; landed < 1u << changes.size(); ++landed) {
            const auto lands = [&](std::size_t change) { return (landed >> change & 1u) != 0; };
            bool possible = true;
            for (std::size_t later = 0; later < changes.size(); ++later)
                for (std::size_t earlier = 0; earlier < changes.size(); ++earlier)
                    if (lands(later) && changes[earlier].second < changes[later].second && !lands(earlier))
                        possible = false;
            if (!possible)
                continue;
            std::string onDisk = left;
            std::string said;
            for (std::size_t change = 0; change < changes.size(); ++change) {
                if (!lands(change))
                    continue;
                const RestoringStep& step = changes[change].first;
                said += ::testing::PrintToString(step) + "; ";
                if (step.kind == RestoringStep::Kind::cut)
                    onDisk.resize(step.at);
                else
                    onDisk.replace(step.at, step.bytes.size(), step.bytes);
            }
            SCOPED_TRACE("reached the disk: " + said);
            std::ofstream(recording, std::ios::binary | std::ios::trunc) << onDisk;
            const RecordedFileContents contents = recordedFileContents(recording);
            EXPECT_TRUE(contents == RecordedFileContents::finishingCutShort
                        || (contents == RecordedFileContents::playable && onDisk == before))
                << static_cast<int>(contents);
            restoreRecordingBeforeItsFinishing(recording);
            EXPECT_TRUE(contentsOf(recording) == before);
        }
    }
}

// The next start finds the recording whose finishing was cut short on a
// disk that holds no byte more (the final index is what filled it): the
// recording is put back on that disk all the same, whichever moment of the
// finishing the cut came at.
TEST_F(RecordingRestoreTest, ARecordingIsPutBackOnADiskThatHoldsNoByteMore)
{
    TERVALIN_REQUIRE(::geteuid() == 0, "a private tmpfs needs root");
    std::filesystem::create_directory(home.root() / "disk");
    const SmallDisk disk(home.root() / "disk", 1 << 20);
    ASSERT_TRUE(disk.mounted());
    const auto onIt = disk.path() / "pelvarin-rec-1.mp4";
    for (const auto moment : cutMoments) {
        SCOPED_TRACE(::testing::PrintToString(moment));
        std::ofstream(onIt, std::ios::binary | std::ios::trunc) << writes->fileAt(moment);
        ASSERT_TRUE(disk.fill("everything else"));

        EXPECT_TRUE(restoreRecordingBeforeItsFinishing(onIt));
        EXPECT_TRUE(contentsOf(onIt) == writes->fileAt(FinishingMoment::notBegun));
        EXPECT_EQ(entriesOf(disk.path()).size(), 2u);
        std::filesystem::remove(disk.path() / "everything else");
    }
}

} // namespace
} // namespace platform
