// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Timed/TimelapseAssembly.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Media/gstreamer/GstVideoDecoder.h"
#include "Platform/Media/gstreamer/GstVideoFileEncoder.h"
#include "Platform/UI/QtImageCoding.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Tervalin/Capture/Recording/GifReadBack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace tervalin::app {
namespace {

// Checks how stills become a timelapse: first the frame plan and the time stamp as plain
// functions, then TimelapseAssembler on real files. The file tests write PNG stills into a
// temporary folder, have the assembler build a GIF or an MP4 from their paths and read the result
// back to count and measure its frames. The order of the paths is the order of the frames, and one
// cancel flag is shared by the calls of a test.
TEST(TimelapseGifPlan, LongRunsAreDecimatedEvenlyWithinTheBudgetAndKeepTheirPlayingTime)
{
    // The budget is one of pixels: 370.37 frames of 720 x 450 are about 120 million. A frame of
    // 20000 x 10000 has 200 million, so the count would fall to 0 and is held at 1. At 100 x 100
    // the budget would allow 12000 frames, and the limit of 1200 applies first.
    const struct {
        std::size_t stills;
        int width, height;
        double fps;
        int count;
        double step, delay;
    } cases[] = {
        {1500, 720, 450, 15, 370, 4.054, 0.2703}, // budget 370.37 frames
        {40, 720, 450, 15, 40, 1, 1.0 / 15},
        {1, 720, 405, 10, 1, 1, 0.1},
        {3000, 100, 100, 30, 1200, 2.5, 2.5 / 30}, // the frame limit
        {5, 20000, 10000, 15, 1, 5, 5.0 / 15},     // not even one frame fits the budget
        {4, 100, 100, 0, 4, 1, 1},                 // a rate below 1 counts as 1
    };
    for (const auto& each : cases) {
        const TimelapseGifPlan plan = timelapseGifPlan(each.stills, each.width, each.height, each.fps);
        EXPECT_EQ(plan.count, each.count) << each.stills;
        EXPECT_NEAR(plan.step, each.step, 0.0005) << each.stills;
        EXPECT_NEAR(plan.delay, each.delay, 0.00005) << each.stills;
        // Dropped frames are made up for by longer delays: 1500 stills at 15 per second last 100
        // s, and so do 370 frames of 0.2703 s.
        EXPECT_NEAR(plan.count * plan.delay, each.stills / std::max(each.fps, 1.0), 1e-9) << "plays as long";
    }
    const TimelapseGifPlan plan = timelapseGifPlan(1500, 720, 450, 15);
    // The index is frame * step rounded down: 3 * 4.054 = 12.16 gives 12, and 369 * 4.054 = 1495.9
    // gives 1495, not 1496. Rounding down keeps the last index inside the list.
    EXPECT_EQ(plan.stillIndex(0, 1500), 0u);
    EXPECT_EQ(plan.stillIndex(1, 1500), 4u);
    EXPECT_EQ(plan.stillIndex(3, 1500), 12u);
    EXPECT_EQ(plan.stillIndex(369, 1500), 1495u);
}

TEST(TimelapseStamp, IsTheUtcTimeWithDashesForColons)
{
    // from_time_t counts from the epoch in UTC, so the expected text does not depend on the time
    // zone of the machine.
    const auto when = std::chrono::system_clock::from_time_t(1796935598); // 2026-12-10T20:46:38Z
    EXPECT_EQ(timelapseStamp(when), "2026-12-10T20-46-38Z");
}

// Real stills written as PNG and read back through Qt's image readers; the
// MP4 through GStreamer, decoded again to count its frames.
class TimelapseFilesTest : public ::testing::Test {
protected:
    // The fields are initialised before this body runs, so folder already has its path; still()
    // needs the directory to exist.
    TimelapseFilesTest() { std::filesystem::create_directories(folder); }

    // A PNG still of one colour.
    std::filesystem::path still(const std::string& name, int width, int height, std::uint32_t colour)
    {
        platform::CapturedImage image{width, height,
                                      std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour)};
        const auto file = folder / name;
        // The stream is a temporary and closes here, so the PNG is complete on disk before its
        // path is handed to the assembler.
        std::ofstream(file, std::ios::binary) << *codec.encode(image, platform::ImageFileFormat::png);
        return file;
    }

    std::vector<std::filesystem::path> contents() const
    {
        std::vector<std::filesystem::path> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename());
        // Sorted because a directory iterator promises no order; the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    struct Decoded {
        // The width and height are overwritten with each frame, so they end up as those of the
        // last one.
        int frames = 0;
        int width = 0;
        int height = 0;
        std::vector<double> times;
        std::vector<std::uint32_t> centres; // the middle pixel of each frame
    };
    static std::optional<Decoded> decode(const std::filesystem::path& file)
    {
        platform::GstVideoDecoder decoder;
        auto reader = decoder.open(file, 8192);
        if (!reader)
            return std::nullopt;
        Decoded decoded;
        // An empty frame ends the loop both at the end of the file and on an error.
        while (auto frame = reader->nextFrame()) {
            ++decoded.frames;
            decoded.width = frame->image->width;
            decoded.height = frame->image->height;
            decoded.times.push_back(frame->seconds);
            decoded.centres.push_back(frame->image->pixel(frame->image->width / 2, frame->image->height / 2));
        }
        // Tells the two endings apart, so that a file that breaks off halfway is not taken for a
        // shorter video.
        if (reader->failed())
            return std::nullopt;
        return decoded;
    }

    platform::testing::TemporaryHome home;
    // Built from home, which therefore has to be declared first. In the same way the assembler
    // comes after the files, codec and encoder it is given.
    std::filesystem::path folder = home.home() / "Run";
    platform::LinuxFileManager files;
    platform::QtImageCoding codec;
    platform::GstVideoFileEncoder encoder;
    TimelapseAssembler assembler{{files, codec, encoder}};
    // Handed to the assembler by reference; a test sets it to true to have later calls refused.
    std::atomic<bool> cancelled{false};
};

TEST_F(TimelapseFilesTest, AGifHasOneLoopingFramePerStillReadAtItsSide)
{
    const std::vector<std::filesystem::path> stills{still("a.png", 1600, 900, 0xFFFF0000),
                                                    still("b.png", 1600, 900, 0xFF00FF00),
                                                    still("c.png", 1600, 900, 0xFF0000FF)};
    const TimelapseJob job{TimelapseAssembly::gif, stills, 10, 480, folder};
    const auto made = assembler.assembleTimelapseFile(job, "2026-12-10T20-46-38Z", cancelled);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->filename(), "Timelapse 2026-12-10T20-46-38Z.gif");
    const auto facts = testing::readGif(*made);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->frames, 3);
    EXPECT_EQ(facts->width, 480);
    // The longer side is brought down to 480 and the other follows in proportion: 900 * 480 / 1600
    // = 270.
    EXPECT_EQ(facts->height, 270);
    // In a GIF a loop count of 0 means repeating without end.
    EXPECT_EQ(facts->loopCount, 0);
    // GIF delays are in hundredths of a second, so 10 stills per second give 10.
    EXPECT_EQ(facts->delays, (std::vector<int>{10, 10, 10}));
}

TEST_F(TimelapseFilesTest, ATakenNameGetsTheNextNumber)
{
    const std::vector<std::filesystem::path> stills{still("a.png", 40, 30, 0xFF112233)};
    const TimelapseJob job{TimelapseAssembly::gif, stills, 15, 720, folder};
    const std::string stamp = "2026-12-10T20-46-38Z";
    ASSERT_TRUE(assembler.assembleTimelapseFile(job, stamp, cancelled));
    // The same job and stamp again, with the first file still in the folder: the name is taken, so
    // a number is added rather than the file replaced.
    const auto second = assembler.assembleTimelapseFile(job, stamp, cancelled);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->filename(), "Timelapse 2026-12-10T20-46-38Z (2).gif");
}

TEST_F(TimelapseFilesTest, AMissingStillFailsTheGifButNotTheVideo)
{
    std::vector<std::filesystem::path> stills;
    for (int k = 0; k < 5; ++k)
        stills.push_back(still("s" + std::to_string(k) + ".png", 80, 60, 0xFF000000u | (k * 40u)));
    // The path stays in the list while its file is gone, so the assembler meets the gap only when
    // it reads that still.
    std::filesystem::remove(stills[2]);
    // Taken after the removal, so the comparison below shows just what the failed GIF left behind.
    const auto before = contents();

    EXPECT_FALSE(assembler.assembleTimelapseFile({TimelapseAssembly::gif, stills, 15, 720, folder}, "S", cancelled));
    EXPECT_EQ(contents(), before) << "no partial GIF; the stills untouched";

    const auto video = assembler.assembleTimelapseFile({TimelapseAssembly::mp4, stills, 15, 720, folder}, "S", cancelled);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->filename(), "Timelapse S.mp4");
    const auto decoded = decode(*video);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->frames, 4) << "the missing still leaves no gap";
}

TEST_F(TimelapseFilesTest, AVideoTakesTheFirstStillsEvenSizeAndPlaysAtTheRoundedRate)
{
    const std::vector<std::filesystem::path> stills{still("a.png", 65, 49, 0xFF204060),
                                                    still("b.png", 120, 40, 0xFF604020),
                                                    still("c.png", 30, 90, 0xFF206040)};
    // Stills of three shapes go into one video. The first sets the frame size, 65 x 49 lowered to
    // the even 64 x 48, and 23.6 is rounded to 24 frames per second.
    const auto video = assembler.mp4(stills, 23.6, folder / "out.mp4", cancelled);
    ASSERT_TRUE(video);
    const auto decoded = decode(*video);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->frames, 3);
    EXPECT_EQ(decoded->width, 64);
    EXPECT_EQ(decoded->height, 48);
    ASSERT_EQ(decoded->times.size(), 3u);
    EXPECT_NEAR(decoded->times[1] - decoded->times[0], 1.0 / 24, 0.002);
    EXPECT_NEAR(decoded->times[2] - decoded->times[1], 1.0 / 24, 0.002);
}

TEST_F(TimelapseFilesTest, AVideoShowsEveryReadableStillInItsOrderWhateverTheirSizes)
{
    // More stills than are read ahead and recycled at once, of two sizes and
    // one unreadable in the middle: a frame given back too early, a still of
    // another size written over a kept frame or reads handed out of order
    // all show as a wrong grey.
    std::vector<std::filesystem::path> stills;
    std::vector<int> greys;
    for (int k = 0; k < 24; ++k) {
        // Greys run from 20 to 227 in steps of 9. The check allows 4 either way, so neighbouring
        // stills cannot be mistaken for each other even after lossy encoding.
        const int grey = 20 + 9 * k;
        // Stills 3, 8, 13, 18 and 23 get the other size, so the size changes back and forth during
        // the run.
        const bool other = k % 5 == 3;
        // Multiplying by 0x010101 copies the grey into red, green and blue: 20 (0x14) becomes
        // 0x141414.
        stills.push_back(still("s" + std::to_string(k) + ".png", other ? 96 : 64, other ? 80 : 48,
                               0xFF000000u | static_cast<std::uint32_t>(grey) * 0x010101u));
        // Still 11 is spoilt below and gives no frame, so greys has 23 entries and frame 11 is
        // expected to show still 12.
        if (k != 11)
            greys.push_back(grey);
    }
    // Overwrites the PNG with text: the file exists but cannot be decoded, unlike a still that is
    // missing.
    std::ofstream(stills[11], std::ios::binary | std::ios::trunc) << "no picture";
    const auto video = assembler.mp4(stills, 15, folder / "greys.mp4", cancelled);
    ASSERT_TRUE(video);
    const auto decoded = decode(*video);
    ASSERT_TRUE(decoded);
    // Has to be an ASSERT, since the loop below indexes both lists by the size of one.
    ASSERT_EQ(decoded->centres.size(), greys.size());
    for (std::size_t k = 0; k < greys.size(); ++k)
        EXPECT_NEAR(static_cast<int>(decoded->centres[k] & 0xFF), greys[k], 4) << "frame " << k;
}

TEST_F(TimelapseFilesTest, NoVideoFromAFirstStillBelowTwoPixelsOrAfterCancelling)
{
    // Run while the flag is still false, so the refusal comes from the size: a width of 1 has no
    // even size below it but 0.
    EXPECT_FALSE(assembler.mp4({still("thin.png", 1, 40, 0xFF000000)}, 15, folder / "thin.mp4", cancelled));
    const std::vector<std::filesystem::path> stills{still("a.png", 40, 40, 0xFF000000)};
    cancelled = true;
    EXPECT_FALSE(assembler.mp4(stills, 15, folder / "cancelled.mp4", cancelled));
    EXPECT_FALSE(assembler.gif(stills, 15, 720, folder / "cancelled.gif", cancelled));
    // Only the two stills are left, so none of the refused calls leaves a partial file.
    EXPECT_EQ(contents(), (std::vector<std::filesystem::path>{"a.png", "thin.png"}));
}

} // namespace
} // namespace tervalin::app
