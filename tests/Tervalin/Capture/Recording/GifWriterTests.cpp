// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Media/gif/GifFileWriter.h"
#include "Tervalin/Capture/Recording/GifDither.h"

#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Tervalin/Capture/CaptureTestWorld.h"
#include "tests/Tervalin/Capture/Recording/GifReadBack.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace tervalin::app {
namespace {

using testing::CaptureTestWorld;

// Checks the GIF dithering and the GIF writer by feeding them small generated images and comparing
// the result with the pixels or facts that went in. Dithered images are inspected in memory, while
// written files are opened again with giflib, either through readGif for sizes, delays and looping
// or directly for palettes and pixels. A successful write takes three steps in order: create with
// the number of frames, addFrame once for each of them, then finalize. Pixels are 0xAARRGGBB
// throughout, so shifts of 16, 8 and 0 pick red, green and blue.
std::uint32_t channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

TEST(GifDitherTest, MidGreyBecomesAFixedEightByEightPatternWithinFourLevels)
{
    // Sixteen pixels each way hold the 8 by 8 pattern twice in both directions, so the comparison
    // with x % 8, y % 8 below also covers pixels outside the first tile.
    const auto dithered = ditherForGIF(CaptureTestWorld::solidImage(16, 16, 0xFF808080));
    // The set is ordered, which makes its first element the darkest level found and its last the
    // lightest.
    std::set<std::uint32_t> levels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const auto pixel = dithered->pixel(x, y);
            // The same offset on all three channels, repeated every 8 pixels.
            EXPECT_EQ(channel(pixel, 16), channel(pixel, 0));
            EXPECT_EQ(channel(pixel, 8), channel(pixel, 0));
            EXPECT_EQ(pixel, dithered->pixel(x % 8, y % 8));
            levels.insert(channel(pixel, 0));
        }
    // 0x80 is 128, so the extremes are 128 - 4 and 128 + 4.
    EXPECT_EQ(*levels.begin(), 124u);
    EXPECT_EQ(*levels.rbegin(), 132u);
    // Top-left cell: threshold 0.5/64, the lowest offset.
    EXPECT_EQ(channel(dithered->pixel(0, 0), 0), 124u);
    // Row 7, column 0 holds 63: the highest.
    EXPECT_EQ(channel(dithered->pixel(0, 7), 0), 132u);
}

TEST(GifDitherTest, BlackAndWhiteStayNearTheirEndsAndAlphaIsUntouched)
{
    // Both ends must clamp. A black pixel lowered by 4 without clamping would wrap round to 252
    // and break the limit of 4, and white may fall no further than 255 - 4 = 251.
    const auto black = ditherForGIF(CaptureTestWorld::solidImage(8, 8, 0xFF000000));
    const auto white = ditherForGIF(CaptureTestWorld::solidImage(8, 8, 0xFFFFFFFF));
    const auto translucent = ditherForGIF(CaptureTestWorld::solidImage(8, 8, 0x40202020));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_LE(channel(black->pixel(x, y), 0), 4u);
            EXPECT_GE(channel(white->pixel(x, y), 0), 251u);
            EXPECT_EQ(black->pixel(x, y) >> 24, 0xFFu);
            EXPECT_EQ(translucent->pixel(x, y) >> 24, 0x40u);
        }
    // An image without pixels comes back as the very same object: this compares the pointers, not
    // the contents.
    const auto empty = std::make_shared<platform::CapturedImage>();
    EXPECT_EQ(ditherForGIF(empty), empty);
}

class GifFileWriterTest : public ::testing::Test {
protected:
    // Declared before `file`, whose initialiser calls home.home(): members are initialised in the
    // order of their declaration.
    platform::testing::TemporaryHome home;
    std::filesystem::path file = home.home() / "out.gif";
};

TEST_F(GifFileWriterTest, NoFramesAnnouncedMeansNoFileAtAll)
{
    EXPECT_EQ(platform::GifFileWriter::create(file, 0), nullptr);
    EXPECT_FALSE(std::filesystem::exists(file));
    // The parent folder does not exist here, and create answers null for it instead of making the
    // folder.
    EXPECT_EQ(platform::GifFileWriter::create(home.home() / "missing" / "out.gif", 1), nullptr);
}

// The colour the first frame of `file` shows at (x, y).
std::optional<std::uint32_t> gifPixel(const std::filesystem::path& file, int x, int y)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    if (!gif)
        return std::nullopt;
    std::optional<std::uint32_t> colour;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& image = gif->SavedImages[0];
        // A frame's own palette takes precedence over the one shared by the whole file, as the GIF
        // format has it.
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        // The raster holds one palette index per pixel, row after row. In a frame 96 wide, (30, 6)
        // is entry 6 * 96 + 30 = 606.
        const int index = image.RasterBits[y * image.ImageDesc.Width + x];
        // Without a palette, or with an index past its end, the result stays empty and the
        // caller's assertion fails instead of reading outside the map.
        if (map && index < map->ColorCount) {
            const GifColorType entry = map->Colors[index];
            colour = 0xFF000000u | std::uint32_t{entry.Red} << 16 | std::uint32_t{entry.Green} << 8 | entry.Blue;
        }
    }
    // Reached after a failed slurp too, so the handle is closed either way. The colour was copied
    // out before giflib frees the image.
    DGifCloseFile(gif, &error);
    return colour;
}

TEST_F(GifFileWriterTest, LinesOnePixelThinKeepTheirColourAmongManyOthers)
{
    // Far more colours than a palette holds, and two lines of colours found
    // nowhere else, one across and one down.
    platform::CapturedImage frame{96, 64, std::vector<std::uint32_t>(96 * 64)};
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            // Red reaches 190, green 186 and blue 158, so no channel spills into the next. Each x
            // has its own red and each y its own green, which gives 95 * 63 = 5985 different
            // colours outside the two lines.
            std::uint32_t pixel = 0xFF000000u | std::uint32_t(x * 2) << 16 | std::uint32_t(60 + y * 2) << 8 | (x + y);
            if (y == 6)
                pixel = 0xFFFF00FFu;
            // Tested after the row, so the crossing at (9, 6) is cyan. The samples below keep away
            // from it.
            if (x == 9)
                pixel = 0xFF00FFFFu;
            frame.pixels[static_cast<std::size_t>(y) * frame.width + x] = pixel;
        }
    auto writer = platform::GifFileWriter::create(file, 1);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->addFrame(frame, 0.1));
    ASSERT_TRUE(writer->finalize());
    // Compares channel by channel and leaves alpha out. The casts to int matter: the difference of
    // two unsigned channels would wrap instead of going negative.
    const auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(channel(a, shift)) - int(channel(b, shift))) > 12)
                return false;
        return true;
    };
    for (const auto& [x, y, expected] : {std::tuple(30, 6, 0xFFFF00FFu), std::tuple(80, 6, 0xFFFF00FFu),
                                         std::tuple(9, 20, 0xFF00FFFFu), std::tuple(9, 50, 0xFF00FFFFu)}) {
        const auto shown = gifPixel(file, x, y);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(near(*shown, expected)) << x << ", " << y << ": " << std::hex << *shown;
    }
}

TEST_F(GifFileWriterTest, ASingleFrameStillLoopsForever)
{
    auto writer = platform::GifFileWriter::create(file, 1);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->addFrame(*CaptureTestWorld::solidImage(30, 20, 0xFF3366CC), 0.02));
    ASSERT_TRUE(writer->finalize());
    const auto facts = testing::readGif(file);
    ASSERT_TRUE(facts);
    EXPECT_EQ(std::tuple(facts->width, facts->height, facts->frames), std::tuple(30, 20, 1));
    // Zero means looping without end. A file lacking the extension gives an empty optional, which
    // does not equal 0 and fails as well.
    EXPECT_EQ(facts->loopCount, 0);
    EXPECT_EQ(facts->delays, std::vector<int>{2}); // 0.02 s, no minimum imposed
}

TEST_F(GifFileWriterTest, DelaysCarryTheirRoundingSoTheWholeLastsAsAsked)
{
    // Each frame should last 1000 / 150 = 6.67 hundredths. Rounding each alone to 7 would give
    // 1050 in all and cutting to 6 would give 900. Carrying the remainder gives 100 sevens and 50
    // sixes, which is 1000.
    constexpr int frames = 150;
    auto writer = platform::GifFileWriter::create(file, frames);
    ASSERT_TRUE(writer);
    // The index goes into the blue channel, so no two frames are alike.
    for (int index = 0; index < frames; ++index)
        ASSERT_TRUE(writer->addFrame(*CaptureTestWorld::solidImage(8, 8, 0xFF000000u | index), 10.0 / frames));
    ASSERT_TRUE(writer->finalize());
    const auto facts = testing::readGif(file);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->frames, frames);
    EXPECT_EQ(facts->totalHundredths(), 1000);
    for (int delay : facts->delays)
        EXPECT_TRUE(delay == 6 || delay == 7) << delay;
}

TEST_F(GifFileWriterTest, FewerOrMoreFramesThanAnnouncedFail)
{
    auto writer = platform::GifFileWriter::create(file, 2);
    ASSERT_TRUE(writer->addFrame(*CaptureTestWorld::solidImage(4, 4), 0.1));
    // One frame of the two announced was added, so the GIF is incomplete and finalize reports it.
    EXPECT_FALSE(writer->finalize());

    // A new name: the writer never replaces the file left by the first.
    writer = platform::GifFileWriter::create(home.home() / "second.gif", 1);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->addFrame(*CaptureTestWorld::solidImage(4, 4), 0.1));
    EXPECT_FALSE(writer->addFrame(*CaptureTestWorld::solidImage(4, 4), 0.1));
    // The refused extra frame fails the GIF as a whole, although the one announced had been
    // accepted.
    EXPECT_FALSE(writer->finalize());
}

// A palette worker that throws (out of memory for a large frame) fails the
// GIF with its message, also when the writer goes unfinished with that
// worker's answer still pending: the process goes on.
TEST_F(GifFileWriterTest, AWorkerThatThrowsFailsTheGifWithItsMessageNotTheProcess)
{
    const auto throwing = [](const platform::CapturedImage&) -> std::shared_ptr<platform::GifFileWriter::Quantised> {
        throw std::runtime_error("no memory for the palette");
    };
    {
        // Two of three announced frames are added and finalize is not called, so the writer is
        // destroyed at the end of this block with its workers' exceptions uncollected.
        auto abandoned = platform::GifFileWriter::create(file, 3, nullptr, throwing);
        ASSERT_TRUE(abandoned);
        EXPECT_TRUE(abandoned->addFrame(*CaptureTestWorld::solidImage(4, 4), 0.1));
        EXPECT_TRUE(abandoned->addFrame(*CaptureTestWorld::solidImage(4, 4), 0.1));
    }
    auto writer = platform::GifFileWriter::create(home.home() / "second.gif", 2, nullptr, throwing);
    ASSERT_TRUE(writer);
    EXPECT_TRUE(writer->addFrame(*CaptureTestWorld::solidImage(4, 4), 0.1));
    EXPECT_TRUE(writer->addFrame(*CaptureTestWorld::solidImage(4, 4), 0.1));
    // Both calls to addFrame succeed, as the exception is not reported there. It comes out at
    // finalize, and the message counts frames from 1.
    EXPECT_FALSE(writer->finalize());
    EXPECT_EQ(writer->failure(), "choosing the colours of frame 1 failed: no memory for the palette");
}

// A frame is read over its whole size: one whose pixels fall short of it is
// refused before any worker reads past their end.
TEST_F(GifFileWriterTest, AFrameWhosePixelsDoNotFillItsSizeIsRefused)
{
    auto writer = platform::GifFileWriter::create(file, 1);
    ASSERT_TRUE(writer);
    // 64 * 63 = 4032 pixels where 4096 are needed: exactly one row short.
    const platform::CapturedImage shortFrame{64, 64, std::vector<std::uint32_t>(64 * 63, 0xFF112233u)};
    EXPECT_FALSE(writer->addFrame(shortFrame, 0.1));
    EXPECT_EQ(writer->failure(), "frame 1 holds no picture of its size");
    EXPECT_FALSE(writer->finalize());
}

TEST_F(GifFileWriterTest, AManyColouredFrameKeepsItsColoursClose)
{
    auto image = CaptureTestWorld::solidImage(64, 64);
    // This is the same image with its constness removed, so the loop fills what `image` points to,
    // and `image` serves later as the reference.
    auto pixels = std::const_pointer_cast<platform::CapturedImage>(image);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            pixels->pixels[y * 64 + x] = 0xFF000000u | (x * 4) << 16 | (y * 4) << 8 | ((x + y) * 2);
    auto writer = platform::GifFileWriter::create(file, 1);
    ASSERT_TRUE(writer->addFrame(*image, 1));
    ASSERT_TRUE(writer->finalize());

    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    ASSERT_TRUE(gif);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    const SavedImage& saved = gif->SavedImages[0];
    ASSERT_TRUE(saved.ImageDesc.ColorMap);
    int worst = 0;
    // One index serves both sides because the frame has the size of the image, with rows equally
    // long.
    for (int index = 0; index < 64 * 64; ++index) {
        const GifColorType colour = saved.ImageDesc.ColorMap->Colors[saved.RasterBits[index]];
        const auto pixel = image->pixels[index];
        worst = std::max({worst, std::abs(int(colour.Red) - int(channel(pixel, 16))),
                          std::abs(int(colour.Green) - int(channel(pixel, 8))),
                          std::abs(int(colour.Blue) - int(channel(pixel, 0)))});
    }
    DGifCloseFile(gif, &error);
    // The 4096 different colours share at most 256 palette entries, so some error must remain. The
    // limit holds for the worst channel of the worst pixel, not for an average.
    EXPECT_LE(worst, 24);
}

} // namespace
} // namespace tervalin::app
