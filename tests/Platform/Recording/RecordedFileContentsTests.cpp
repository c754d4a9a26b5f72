// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Recording/RecordedFileContents.h"

#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Platform/Recording/Mp4Boxes.h"

#include <gtest/gtest.h>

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
    {"Empty", "", RecordedFileContents::nothingPlayable},
    // Killed in the first half second: pictures without their index.
    {"PicturesWithoutAnIndex", mp4Start() + std::string("\0\0\0\0mdat", 8) + std::string(500, 'p'),
     RecordedFileContents::nothingPlayable},
    {"AnIndexCutShort", fragment.substr(0, fragment.find("moov") + 60), RecordedFileContents::nothingPlayable},
    {"AnIndexOfNoSample", mp4Start() + mp4Box("mdat", "") + mp4Index(0), RecordedFileContents::nothingPlayable},
    {"NoMpeg4AtAll", "recording\n", RecordedFileContents::nothingPlayable},
    {"ABoxSmallerThanItsHeader", bigEndian32(4) + "moov" + index, RecordedFileContents::nothingPlayable},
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

TEST_P(RecordedFileContentsTest, AFilePlaysOnceItHoldsAWholeIndexOfAtLeastOnePicture)
{
    const auto file = home.root() / "recording.mp4";
    std::ofstream(file, std::ios::binary) << GetParam().bytes;
    EXPECT_EQ(recordedFileContents(file), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, RecordedFileContentsTest, ::testing::ValuesIn(contentsCases),
                         [](const auto& each) { return each.param.name; });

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
