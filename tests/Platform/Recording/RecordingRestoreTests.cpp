// SPDX-License-Identifier: GPL-3.0-or-later
// A recording whose finishing was cut short, put back as it was before the
// finishing began.
#include "Platform/Recording/RecordingRestore.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Recording/RecordedFileContents.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Platform/Recording/MuxerWrites.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace platform {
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
    LinuxFileManager files;
    for (const auto& [moment, restored] : moments) {
        SCOPED_TRACE(::testing::PrintToString(moment));
        leftAt(moment);
        EXPECT_EQ(restoreRecordingBeforeItsFinishing(files, recording), restored);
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
    LinuxFileManager files;
    EXPECT_TRUE(restoreRecordingBeforeItsFinishing(files, recording));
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

    LinuxFileManager files;
    EXPECT_TRUE(restoreRecordingBeforeItsFinishing(files, recording));
    EXPECT_EQ(contentsOf(recording), before);
}

// A file manager whose disk fills up after `room` bytes of a file written
// in pieces.
class FillingDisk final : public LinuxFileManager {
public:
    explicit FillingDisk(std::size_t room) : room_(room) {}

    void writeFileInPieces(const std::filesystem::path& path, const std::function<void(FilePieces&)>& write,
                           mode_t mode) override
    {
        LinuxFileManager::writeFileInPieces(
            path,
            [&](FilePieces& pieces) {
                Filling filling(pieces, room_, path);
                write(filling);
            },
            mode);
    }

private:
    class Filling final : public FilePieces {
    public:
        Filling(FilePieces& pieces, std::size_t room, const std::filesystem::path& path)
            : pieces_(pieces), room_(room), path_(path)
        {
        }
        void append(std::string_view bytes) override
        {
            const std::size_t fits = std::min(bytes.size(), room_);
            pieces_.append(bytes.substr(0, fits));
            room_ -= fits;
            if (fits < bytes.size())
                throw FileError::fromErrno(ENOSPC, "write", path_);
        }

    private:
        FilePieces& pieces_;
        std::size_t room_;
        const std::filesystem::path& path_;
    };

    std::size_t room_;
};

// The disk fills up while the restored file is written: the recording
// stays as the cut left it, with nothing beside it, and the failure is
// told; with room, the next try restores it.
TEST_F(RecordingRestoreTest, ADiskThatFillsUpLeavesTheRecordingAsItWas)
{
    leftAt(FinishingMoment::finalIndexHalfWritten);
    FillingDisk full(1000);
    EXPECT_THROW(restoreRecordingBeforeItsFinishing(full, recording), FileError);
    EXPECT_EQ(contentsOf(recording), writes->fileAt(FinishingMoment::finalIndexHalfWritten));
    EXPECT_EQ(entriesOf(folder), std::vector{recording});

    LinuxFileManager files;
    EXPECT_TRUE(restoreRecordingBeforeItsFinishing(files, recording));
    EXPECT_EQ(contentsOf(recording), writes->fileAt(FinishingMoment::notBegun));
}

} // namespace
} // namespace platform
