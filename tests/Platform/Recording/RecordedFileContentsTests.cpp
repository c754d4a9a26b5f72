// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/RecordedFileContents.h"

#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Platform/Recording/Mp4Boxes.h"
#include "tests/Platform/Recording/MuxerWrites.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>

namespace platform {
namespace {

using namespace platform::testing;

struct ContentsCase {
    std::string name;
    std::string bytes;
    RecordedFileContents expected;
};

std::ostream& operator<<(std::ostream& out, const ContentsCase& each) { return out << each.name; }

// A 64-bit data box header, as the muxer writes it over the kept "free" box
// once the data grows past 4 GB.
std::string largeDataBox(std::string_view content)
{
    return bigEndian32(1) + "mdat" + bigEndian32(0) + bigEndian32(16 + content.size()) + std::string(content);
}

const std::string fragment = firstFragmentRecording(15);
const std::string index = mp4Index(15);

const ContentsCase contentsCases[] = {
    // Killed during the countdown: the file was made, nothing was written.
    {"Empty", "", RecordedFileContents::nothingRecorded},
    // The muxer's start of the file, before the first picture came.
    {"AFileTypeAndAnEmptyDataBox", mp4Start() + std::string("\0\0\0\0mdat", 8), RecordedFileContents::nothingRecorded},
    {"AnIndexOfNoSample", mp4Start() + mp4Box("mdat", "") + mp4Index(0), RecordedFileContents::nothingRecorded},
    // Killed in the first half second: pictures without their index, which
    // no player shows but which are not nothing.
    {"PicturesWithoutAnIndex", mp4Start() + std::string("\0\0\0\0mdat", 8) + std::string(500, 'p'),
     RecordedFileContents::notPlayable},
    {"AnIndexCutShort", fragment.substr(0, fragment.find("moov") + 60), RecordedFileContents::notPlayable},
    // What cannot be read as boxes may hold pictures all the same.
    {"NoMpeg4AtAll", "recording\n", RecordedFileContents::notPlayable},
    {"ABoxSmallerThanItsHeader", bigEndian32(4) + "moov" + index, RecordedFileContents::notPlayable},
    {"TheFirstFragmentAndTheNextOnItsWay", fragment, RecordedFileContents::playable},
    {"SeveralFragments",
     fragment.substr(0, fragment.size() - 308) + mp4Box("mdat", std::string(900, 'q')) +
         mp4Box("moof", std::string(264, '\0')) + std::string("\0\0\0\0mdat", 8),
     RecordedFileContents::playable},
    {"AFinishedFile", mp4Start() + mp4Box("mdat", std::string(6000, 'p')) + mp4Index(90),
     RecordedFileContents::playable},
    {"AFinishedFileWithALargeDataBox", mp4Box("ftyp", "mp42") + largeDataBox(std::string(600, 'p')) + mp4Index(9),
     RecordedFileContents::playable},
};

class RecordedFileContentsTest : public ::testing::TestWithParam<ContentsCase> {
protected:
    TemporaryHome home;
};

// A file plays once it holds a whole index of at least one picture; it
// holds nothing only when its boxes, read to the end, say so.
TEST_P(RecordedFileContentsTest, AFilePlaysWithAWholeIndexAndHoldsNothingOnlyWhenItsBoxesSaySo)
{
    const auto file = home.root() / "recording.mp4";
    std::ofstream(file, std::ios::binary) << GetParam().bytes;
    EXPECT_EQ(recordedFileContents(file), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, RecordedFileContentsTest, ::testing::ValuesIn(contentsCases),
                         [](const auto& each) { return each.param.name; });

// The file as the recorder's muxer leaves it at each moment of its
// finishing: before and after, it plays. Cut inside it (a kill at logout, a
// power cut), it holds every fragment and no index a player reads, and is
// neither taken for a file that plays nor for one with nothing recorded.
TEST(RecordedFileContents, AFileWhoseFinishingWasCutShortIsToldApart)
{
    TemporaryHome home;
    const auto writes = MuxerWrites::record(home.root());
    ASSERT_TRUE(writes);
    const std::pair<FinishingMoment, RecordedFileContents> moments[] = {
        {FinishingMoment::notBegun, RecordedFileContents::playable},
        {FinishingMoment::indexSetAside, RecordedFileContents::finishingCutShort},
        {FinishingMoment::dataWidened, RecordedFileContents::finishingCutShort},
        {FinishingMoment::finalIndexHalfWritten, RecordedFileContents::finishingCutShort},
        {FinishingMoment::finished, RecordedFileContents::playable},
    };
    for (const auto& [moment, expected] : moments) {
        SCOPED_TRACE(::testing::PrintToString(moment));
        const auto file = home.root() / "recording.mp4";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << writes->fileAt(moment);
        EXPECT_EQ(recordedFileContents(file), expected);
    }
}

// `depth` boxes of `type`, each the only content of the one around it, around
// `innermost`; built from the outside in, so that a deep nesting costs no
// more than its bytes.
std::string nestedBoxes(std::string_view type, std::size_t depth, std::string_view innermost)
{
    std::string boxes;
    boxes.reserve(8 * depth + innermost.size());
    for (std::size_t level = 0; level < depth; ++level)
        boxes += bigEndian32(8 * (depth - level) + innermost.size()) + std::string(type);
    return boxes + std::string(innermost);
}

// An index whose sample-size box, counting one sample, stands `depth` tracks
// deep.
std::string deepIndex(std::string_view type, std::size_t depth)
{
    const std::string sampleSizes = mp4Box("stsz", std::string(8, '\0') + bigEndian32(1));
    return mp4Box(type, mp4Box("mvhd", std::string(100, '\0')) + nestedBoxes("trak", depth, sampleSizes));
}

// A first data box widened over `count` small indexes, each alone in an
// empty box of the kind the muxer keeps room with, and a last box that no
// fragment is: each is taken for the set-aside index, and after each the
// fragments' boxes seem to follow, up to that last box.
std::string manyCandidateIndexes(std::size_t count)
{
    const std::string candidate = mp4Box("free", mp4Box("hoov", mp4Box("mvhd", "")));
    std::string inside;
    inside.reserve(count * candidate.size() + 8);
    for (std::size_t each = 0; each < count; ++each)
        inside += candidate;
    return mp4Start() + mp4Box("mdat", inside + mp4Box("junk", ""));
}

double processorSecondsOfThisThread()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Bytes made to be read slowly or deeply: boxes nested fifty thousand deep
// (which a reading that descends without a limit runs out of stack on), and
// ten thousand candidate indexes each followed by boxes up to the end of the
// data (which a reading that follows each to the end takes a minute over).
// Each is kept as holding what no player can show, after a moment's work.
TEST(RecordedFileContents, CraftedBoxesAreToldApartQuicklyWithoutCrashing)
{
    TemporaryHome home;
    const std::string pictures = mp4Box("mdat", std::string(500, 'p'));
    const std::pair<std::string, std::string> files[] = {
        {"an index nested a hundred deep", mp4Start() + pictures + deepIndex("moov", 100)},
        {"an index nested fifty thousand deep", mp4Start() + pictures + deepIndex("moov", 50'000)},
        {"a set-aside index nested fifty thousand deep",
         mp4Start() + pictures + deepIndex("hoov", 50'000) + std::string("\0\0\0\0mdat", 8)},
        {"ten thousand candidate indexes", manyCandidateIndexes(10'000)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const auto file = home.root() / "recording.mp4";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        const double began = processorSecondsOfThisThread();
        EXPECT_EQ(recordedFileContents(file), RecordedFileContents::notPlayable);
        EXPECT_LT(processorSecondsOfThisThread() - began, 1.0) << bytes.size() << " bytes";
    }
}

// Nothing can be said of a file that cannot be read: it is not taken for
// an empty one.
TEST(RecordedFileContents, AFileThatCannotBeReadIsNotTakenForAnEmptyOne)
{
    TemporaryHome home;
    EXPECT_EQ(recordedFileContents(home.root() / "missing.mp4"), RecordedFileContents::unreadable);
    EXPECT_EQ(recordedFileContents(home.root()), RecordedFileContents::unreadable);
}

} // namespace
} // namespace platform
