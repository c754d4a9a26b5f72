// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Recording/GifExport.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Media/sim/SimVideoDecoder.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Tervalin/Capture/Recording/GifReadBack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <limits>
#include <stdexcept>

namespace tervalin::app {
namespace {

// Checks how many frames a GIF gets and then exports whole GIFs from a simulated decoder into a
// temporary folder. The fixture registers a recording under the source path, runs the export and
// reads the written file back to check frames, delays and size. Hooks on the decoder raise the
// shared cancel flag while frames are being read. Progress arrives through the virtual scheduler's
// main queue, so it has to be run before progress is checked.
TEST(GifFrameCountTest, TheRateThe1200FrameLimitAndThePixelBudget)
{
    struct Case {
        double duration, fps;
        int width, height, frames;
    };
    // Frames are duration × rate, with the rate held between 1 and 30 and NaN counted as 1. At
    // most 1200 remain, and frames × width × height must stay within about 120 million pixels: 60
    // s at 15 asks for 900 frames of 324,000 pixels, and 370 of them make 119,880,000 while 371
    // would pass the limit. A result below one becomes one, as for 0.02 s at 10.
    const std::vector<Case> cases = {
        {10, 15, 720, 450, 150},    {60, 15, 720, 450, 370},   {60, 10, 480, 300, 600},
        {30, 20, 1080, 1080, 102},  {0.02, 10, 100, 100, 1},   {10, 0.5, 100, 100, 10},
        {10, std::nan(""), 100, 100, 10}, {10, 60, 100, 100, 300}, {200, 10, 100, 100, 1200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gifFrameCount(c.duration, c.fps, c.width, c.height), c.frames)
            << c.duration << " s at " << c.fps << ", " << c.width << "x" << c.height;
    EXPECT_EQ(gifFrameSide(4000), 1080);
    // NaN is treated like a side that is too large and gives the upper limit.
    EXPECT_EQ(gifFrameSide(std::nan("")), 1080);
    EXPECT_EQ(gifFrameSide(480), 480);
}

// Returns an empty string for a file that can't be opened, so comparing with "theirs" also proves
// that the file is still there.
std::string contentOf(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets a fresh fixture, so cancel flags, hooks and files don't carry over between tests.
// The home folder is declared before the two paths because their initialisers use it.
class GifExportTest : public ::testing::Test {
protected:
    // Returns the path that was really written, which differs from destination when that name is
    // taken, or nullopt when the export failed or was cancelled.
    std::optional<std::filesystem::path> run(double fps = 15, double maxSide = 720)
    {
        return exportGIF({source, destination, fps, maxSide}, decoder, cancelled, scheduler.mainQueue(),
                         [this](double fraction) { progress.push_back(fraction); });
    }
    // Registers the recording under the source path; a later call in the same test changes what
    // the next run reads.
    void add(double duration, int width = 640, int height = 400, double rate = 30)
    {
        decoder.add(source, {width, height, duration, rate, std::nullopt});
    }

    platform::testing::TemporaryHome home;
    platform::VirtualScheduler scheduler;
    platform::SimVideoDecoder decoder;
    std::atomic<bool> cancelled = false;
    std::vector<double> progress;
    std::filesystem::path source = home.home() / "rec.mp4";
    std::filesystem::path destination = home.home() / "out.gif";
};

TEST_F(GifExportTest, TheGifLastsAsLongAsTheRecordingWithEvenlySampledFrames)
{
    add(10);
    ASSERT_EQ(run(), destination);
    const auto facts = testing::readGif(destination);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->frames, 150);
    EXPECT_EQ(facts->loopCount, 0);
    // At 15 frames per second a frame lasts 6.67 hundredths, but GIF delays are whole hundredths.
    // The delays therefore have to vary for 150 of them to add up to exactly 1000.
    EXPECT_EQ(facts->totalHundredths(), 1000);
    EXPECT_EQ(std::tuple(facts->width, facts->height), std::tuple(640, 400));
    scheduler.runUntilIdle();
    // Progress is reported at every 20th frame, starting with 0, and once more as 1.0 at the end.
    const std::vector<double> expected = {0, 20 / 150.0, 40 / 150.0, 60 / 150.0, 80 / 150.0,
                                          100 / 150.0, 120 / 150.0, 140 / 150.0, 1.0};
    EXPECT_EQ(progress, expected);
}

TEST_F(GifExportTest, EachFrameIsTheDecodedFrameNearestItsTime)
{
    // 4 s at 1 frame per second from a 10-frames-a-second video: the frames
    // shown at 0, 1, 2, 3 s are decoded frames 0, 10, 20, 30.
    add(4, 16, 16, 10);
    std::vector<int> handedOut;
    decoder.setBeforeFrame([&](int index) { handedOut.push_back(index); });
    ASSERT_EQ(run(1), destination);
    EXPECT_EQ(testing::readGif(destination)->frames, 4);
    // Read once, front to back, and no further than the last frame needed.
    EXPECT_EQ(handedOut.front(), 0);
    // Frame 30 is the last one needed; one more may be read, to tell which frame is nearest.
    EXPECT_LE(handedOut.back(), 31);
    for (std::size_t index = 1; index < handedOut.size(); ++index)
        EXPECT_EQ(handedOut[index], handedOut[index - 1] + 1);
}

TEST_F(GifExportTest, RecordingsUpToAnHourAreExportedAndLongerOnesLeaveNoFile)
{
    add(3600, 64, 40, 0.5);
    EXPECT_EQ(run(), destination);
    // An hour at 15 frames per second would be 54,000 frames; the limit leaves 1200, one for every
    // 3 s.
    EXPECT_EQ(testing::readGif(destination)->frames, 1200);
    // Without this the file of the first export would still exist and the check below would fail.
    std::filesystem::remove(destination);

    add(3600.01, 64, 40, 0.5);
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(destination));
}

TEST_F(GifExportTest, AVeryShortRecordingIsOneFrameOfItsOwnLength)
{
    add(0.02);
    ASSERT_EQ(run(10), destination);
    const auto facts = testing::readGif(destination);
    EXPECT_EQ(facts->frames, 1);
    // The delay is the recording's 0.02 s, or 2 hundredths, and not the 10 hundredths of a frame
    // at 10 per second.
    EXPECT_EQ(facts->delays, std::vector<int>{2});
}

TEST_F(GifExportTest, FramesNeverExceed1080PixelsWhateverIsAsked)
{
    add(0.1, 3840, 2160);
    ASSERT_EQ(run(10, 4000), destination);
    const auto facts = testing::readGif(destination);
    // The longer side sets the scale: 1080 / 3840 × 2160 = 607.5, which rounds to 608.
    EXPECT_EQ(std::tuple(facts->width, facts->height), std::tuple(1080, 608));
}

TEST_F(GifExportTest, CancellingOrFailingDuringTheFramesLeavesNoFile)
{
    add(10);
    decoder.setBeforeFrame([&](int index) {
        if (index == 40)
            cancelled = true;
    });
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(destination));

    // The hook and the flag are both reset, so that the next run can fail only because of the
    // decoder, which is set to fail at 50.
    decoder.setBeforeFrame({});
    cancelled = false;
    decoder.add(source, {640, 400, 10, 30, 50});
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(destination));
}

// The name is checked and taken in one step when the GIF is made: a file
// or a link that is there by then is neither replaced nor followed, and a
// failed export takes away its own file only.
TEST_F(GifExportTest, ATakenNameIsNeverReplacedNorFollowedAndAFailureLeavesWhatWasThere)
{
    add(2);
    std::ofstream(destination) << "theirs";
    const auto elsewhere = home.home() / "elsewhere.gif";
    // The link's target doesn't exist, so writing through the link would create elsewhere.gif.
    // That is what the check on elsewhere looks for.
    std::filesystem::create_symlink(elsewhere, home.home() / "out (2).gif");
    const auto written = run();
    EXPECT_EQ(written, home.home() / "out (3).gif");
    EXPECT_TRUE(testing::readGif(home.home() / "out (3).gif"));
    EXPECT_EQ(contentOf(destination), "theirs");
    EXPECT_FALSE(std::filesystem::exists(elsewhere)) << "the link was not followed";

    decoder.setBeforeFrame([&](int index) {
        if (index == 10)
            cancelled = true;
    });
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(contentOf(destination), "theirs");
    // is_symlink looks at the link itself; exists would follow it to the missing target and report
    // false.
    EXPECT_TRUE(std::filesystem::is_symlink(home.home() / "out (2).gif"));
    EXPECT_TRUE(testing::readGif(home.home() / "out (3).gif"));
    EXPECT_FALSE(std::filesystem::exists(home.home() / "out (4).gif")) << "its own file went";
}

// A later frame that the decoder hands out without a picture, or a palette
// worker that throws, fails the export and says why in the log; the
// process goes on and no file of the export stays.
TEST_F(GifExportTest, AFrameWithoutAPictureOrAThrowingWorkerFailsTheExportWithItsReason)
{
    platform::ScopedLogCapture logs;
    const auto logged = [&](const std::string& text) {
        for (const auto& record : logs.records())
            if (record.level == platform::LogLevel::error && record.message == text)
                return true;
        return false;
    };
    // Frame 90 at 30 frames per second is the one shown at 3.00 s, the time named in the expected
    // message.
    decoder.add(source, {640, 400, 10, 30, std::nullopt, 90});
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(destination));
    EXPECT_TRUE(logged("GIF export failed: the frame at 3.00 s could not be decoded"));

    add(10);
    // The return type is spelled out because a body that only throws would be deduced as returning
    // void.
    const auto throwing = [](const platform::CapturedImage&) -> std::shared_ptr<platform::GifFileWriter::Quantised> {
        throw std::runtime_error("no memory for the palette");
    };
    EXPECT_EQ(exportGIF({source, destination, 15, 720}, decoder, cancelled, scheduler.mainQueue(), {}, throwing),
              std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(destination));
    EXPECT_TRUE(logged("GIF export failed: choosing the colours of frame 1 failed: no memory for the palette"));
}

TEST_F(GifExportTest, AnUnreadableSourceOrACancelledStartWritesNothing)
{
    // No recording has been added yet, so the decoder has nothing for the source path.
    EXPECT_EQ(run(), std::nullopt);
    add(5);
    cancelled = true;
    EXPECT_EQ(run(), std::nullopt);
    // A flag raised before the start stops the export before a single frame is read.
    EXPECT_EQ(decoder.framesRead(), 0);
    EXPECT_FALSE(std::filesystem::exists(destination));
}

} // namespace
} // namespace tervalin::app
