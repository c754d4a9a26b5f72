// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Media/gstreamer/GstVideoDecoder.h"

#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace platform {
namespace {

class GstVideoDecoderTest : public ::testing::Test {
protected:
    // A file written by gst-launch-1.0 from `elements` (its pipeline up to
    // the muxer), or an empty path when that fails.
    std::filesystem::path make(const std::string& name, std::vector<std::string> elements)
    {
        const auto file = home.home() / name;
        // The words are passed as separate arguments and not through a shell, so "!" and the
        // commas in the caps need no quoting.
        elements.insert(elements.begin(), "-q");
        for (const char* element : {"!", "mp4mux", "!", "filesink"})
            elements.emplace_back(element);
        elements.push_back("location=" + file.string());
        LinuxProcessRunner runner;
        const auto result = runner.run({.executable = "gst-launch-1.0", .arguments = elements});
        // A tool that could not be started and one that exited with an error both end here.
        // ADD_FAILURE does not stop the test, so callers have to check for the empty path
        // themselves.
        if (result.outcome != ProcessResult::Outcome::exited || result.exitStatus != 0) {
            ADD_FAILURE() << "gst-launch-1.0 failed: " << result.error << result.launchError;
            return {};
        }
        return file;
    }

    // Twenty frames of one colour at ten a second.
    std::filesystem::path solidVideo(const std::string& name, int width, int height)
    {
        // Twenty buffers at 10/1 make the 2.0 seconds the test below expects, and the colour's
        // bytes after the alpha are the 0x30, 0x60 and 0xC0 it looks for.
        return make(name, {"videotestsrc", "pattern=solid-color", "foreground-color=0xFF3060C0", "num-buffers=20",
                           "!", "video/x-raw,width=" + std::to_string(width) + ",height=" + std::to_string(height)
                               + ",framerate=10/1",
                           "!", "videoconvert", "!", "x264enc", "speed-preset=ultrafast"});
    }

    testing::TemporaryHome home;
    GstVideoDecoder decoder;
};

TEST_F(GstVideoDecoderTest, FramesComeAtTheTracksSizeFittedToTheLongestSideAndNeverEnlarged)
{
    const auto wide = solidVideo("wide.mp4", 640, 360);
    const auto tall = solidVideo("tall.mp4", 180, 320);
    ASSERT_FALSE(wide.empty());
    ASSERT_FALSE(tall.empty());
    // maxSide limits the longer side and the other follows in proportion: 640x360 within 300 gives
    // 360 * 300 / 640 = 168.75, rounded to 169. A limit above the track's own size, such as 4000,
    // changes nothing.
    const struct {
        std::filesystem::path file;
        int maxSide;
        int width;
        int height;
    } cases[] = {
        {wide, 160, 160, 90},  {wide, 300, 300, 169}, {wide, 640, 640, 360},
        {wide, 4000, 640, 360}, {tall, 160, 90, 160},  {tall, 8192, 180, 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + " within " + std::to_string(c.maxSide));
        auto reader = decoder.open(c.file, c.maxSide);
        ASSERT_TRUE(reader);
        EXPECT_NEAR(reader->duration(), 2.0, 0.05);
        int frames = 0;
        // Below zero, so that a first frame at 0 seconds passes the strict comparison.
        double last = -1;
        while (auto frame = reader->nextFrame()) {
            ++frames;
            ASSERT_EQ(std::tuple(frame->image->width, frame->image->height), std::tuple(c.width, c.height));
            // One entry per pixel with no padding at the row ends: 160x90 has to give 14400.
            ASSERT_EQ(frame->image->pixels.size(), static_cast<std::size_t>(c.width) * c.height);
            EXPECT_GT(frame->seconds, last);
            last = frame->seconds;
            // The colour survives encoding within a few steps per channel.
            const std::uint32_t centre = frame->image->pixel(c.width / 2, c.height / 2);
            // A pixel holds alpha, red, green and blue from the top byte down. Red 0x30 is 48, so
            // 40 to 56 pass.
            for (const auto& [shift, wanted] : {std::pair(16, 0x30), std::pair(8, 0x60), std::pair(0, 0xC0)})
                EXPECT_NEAR(static_cast<int>((centre >> shift) & 0xFF), wanted, 8) << std::hex << centre;
            EXPECT_EQ(centre >> 24, 0xFFu);
        }
        // The loop ends when no frame comes, which alone does not tell the end of the video from
        // an error.
        EXPECT_FALSE(reader->failed());
        EXPECT_EQ(frames, 20);
    }
}

TEST_F(GstVideoDecoderTest, AFileWithoutAPictureOpensNoReader)
{
    const auto text = home.home() / "notes.mp4";
    std::ofstream(text) << "not a video at all\n";
    const auto sound = make("sound.mp4", {"audiotestsrc", "num-buffers=20", "!", "audioconvert", "!", "avenc_aac"});
    // Without this check a failed make would pass on an empty path, and the case of a valid file
    // with sound only would go untested.
    ASSERT_FALSE(sound.empty());
    for (const auto& file : {home.home() / "missing.mp4", text, sound}) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_FALSE(decoder.open(file, 720));
    }
}

} // namespace
} // namespace platform
