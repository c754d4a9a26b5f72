// SPDX-License-Identifier: GPL-3.0-or-later
// Timelapses from 300 stills of 1600 × 900 (the MP4 at 15 frames a second,
// the GIF at the Medium quality), and one still of a timed capture taken
// and saved as PNG, which must stay well inside the shortest interval
// (0.5 s). The stills are drawn once: soft gradients with a block that
// moves from still to still, like a screen with some activity; they are
// removed again at the end.

#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/Recording/GifDither.h"
#include "Tervalin/Capture/Timed/TimelapseAssembly.h"

#include "Platform/Capture/ImageScaling.h"
#include "Platform/Capture/x11/X11DisplayStills.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Media/gif/GifFileWriter.h"
#include "Platform/Media/gstreamer/GstVideoFileEncoder.h"
#include "Platform/UI/QtImageCoding.h"

#include "bench/Support/OwnDisplay.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

using tervalin::app::TimelapseAssembler;

constexpr int stillCount = 300;
constexpr int stillWidth = 1600;
constexpr int stillHeight = 900;

// Draws the still from its index alone, so a given index yields the same pixels in every
// benchmark.
platform::CapturedImage screenLike(int index)
{
    platform::CapturedImage image{stillWidth, stillHeight, {}};
    image.pixels.resize(static_cast<std::size_t>(stillWidth) * stillHeight);
    // The block moves 5 pixels a still and wraps at 1400, so its 200 pixels fit in the width.
    // Still 279 has it at 1395, still 280 at 0 again.
    const int blockX = (index * 5) % (stillWidth - 200);
    for (int y = 0; y < stillHeight; ++y)
        for (int x = 0; x < stillWidth; ++x) {
            // Runs from 0 at the left edge to 1599 × 255 / 1600 = 254 at the right; green does the
            // same from top to bottom.
            std::uint32_t red = static_cast<std::uint32_t>(x * 255 / stillWidth);
            std::uint32_t green = static_cast<std::uint32_t>(y * 255 / stillHeight);
            std::uint32_t blue = 160;
            if (x >= blockX && x < blockX + 200 && y >= 300 && y < 500)
                red = green = blue = 250;
            image.pixels[static_cast<std::size_t>(y) * stillWidth + x] = 0xFF000000u | red << 16 | green << 8 | blue;
        }
    return image;
}

// Owns the folder of PNG files: the constructor draws and writes all of them, the destructor
// removes the folder with whatever the benchmarks have left in it.
struct Stills {
    Stills()
    {
        std::filesystem::create_directories(folder);
        platform::QtImageCoding codec;
        for (int k = 0; k < stillCount; ++k) {
            const auto file = folder / ("still " + std::to_string(k) + ".png");
            // The temporary stream closes the file at the end of the statement, so each still is
            // complete on disk before its path is listed.
            std::ofstream(file, std::ios::binary) << *codec.encode(screenLike(k), platform::ImageFileFormat::png);
            files.push_back(file);
        }
    }
    ~Stills() { std::filesystem::remove_all(folder); }

    // Initialised before the constructor's body runs, which already needs the path.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tervalin-timelapse-bench";
    std::vector<std::filesystem::path> files;
};

// The first benchmark to call this pays for drawing the stills, so the call must stay before the
// timed loop. Later ones share the files, which are removed when the static is destroyed at
// program exit.
Stills& stills()
{
    static Stills made;
    return made;
}

// The assembler is built from the three members above it. Members are initialised in the order of
// declaration, so it has to stay below them.
struct Assembly {
    platform::LinuxFileManager files;
    platform::QtImageCoding codec;
    platform::GstVideoFileEncoder encoder;
    TimelapseAssembler assembler{{files, codec, encoder}};
    // Nothing here sets it, so no assembly is cut short.
    std::atomic<bool> cancelled{false};
};

// 300 stills at 15 frames a second give a video of 20 seconds.
void timelapseMP4(benchmark::State& state)
{
    const auto& made = stills();
    Assembly assembly;
    const auto destination = made.folder / "timelapse.mp4";
    for (auto _ : state) {
        if (!assembly.assembler.mp4(made.files, 15, destination, assembly.cancelled))
            state.SkipWithError("no video");
    }
    std::filesystem::remove(destination);
}
// The CPU time is taken for the whole process, so encoding on other threads counts too; the wall
// time is what the run is timed by.
BENCHMARK(timelapseMP4)->Unit(benchmark::kSecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();

void timelapseMediumGIF(benchmark::State& state)
{
    const auto& made = stills();
    Assembly assembly;
    const auto destination = made.folder / "timelapse.gif";
    for (auto _ : state) {
        if (!assembly.assembler.gif(made.files, 15, 720, destination, assembly.cancelled))
            state.SkipWithError("no GIF");
    }
    std::filesystem::remove(destination);
}
BENCHMARK(timelapseMediumGIF)->Unit(benchmark::kSecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();

// The stages apart, to see where a timelapse's time goes: reading the 300
// stills one after another at the video's size and at the GIF's, then
// encoding 300 frames already in memory.
void timelapseStillReads(benchmark::State& state)
{
    const auto& made = stills();
    Assembly assembly;
    // The longest side wanted: the video's limit for plain reading, or 720 to add the shrinking
    // for a GIF.
    const int side = static_cast<int>(state.range(0));
    platform::CapturedImage frame;
    for (auto _ : state)
        for (const auto& file : made.files) {
            // Into one frame's memory again and again, as the assembler's
            // recycled frames are, then shrunk for a GIF.
            const int whole = tervalin::app::TimelapseLimits::largestVideoSide;
            // Reads at the video's limit whatever `side` is, so the two arguments differ only in
            // the scaling that follows.
            if (!assembly.codec.thumbnailInto(assembly.files.readFile(file), whole, frame))
                state.SkipWithError("unreadable still");
            // At 720 a 1600 × 900 frame is scaled to 720 × 405; a frame already within `side` is
            // left as it is.
            if (std::max(frame.width, frame.height) > side)
                benchmark::DoNotOptimize(platform::scaledToFit(frame, side, side));
        }
}
BENCHMARK(timelapseStillReads)->Arg(tervalin::app::TimelapseLimits::largestVideoSide)->Arg(720)
    ->Unit(benchmark::kSecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();

void timelapseVideoFrames(benchmark::State& state)
{
    // Only the folder is used here; the call makes sure that it exists.
    const auto& made = stills();
    Assembly assembly;
    const auto destination = made.folder / "frames.mp4";
    std::vector<platform::SharedImage> frames;
    // Stills 0, 75, 150 and 225, with the block at 0, 375, 750 and 1125. Four frames in turn save
    // memory, yet each differs from the one before, so the encoder has motion to deal with.
    for (int k = 0; k < 4; ++k)
        frames.push_back(std::make_shared<const platform::CapturedImage>(screenLike(k * 75)));
    for (auto _ : state) {
        auto writer = assembly.encoder.create(destination, stillWidth, stillHeight, 15);
        bool written = writer != nullptr;
        // A failed append ends the loop, and finish is then not called. Creating and finishing the
        // file are part of the measured time.
        for (int k = 0; k < stillCount && written; ++k)
            written = writer->append(frames[static_cast<std::size_t>(k) % frames.size()]);
        if (!written || !writer->finish())
            state.SkipWithError("no video");
    }
    std::filesystem::remove(destination);
}
BENCHMARK(timelapseVideoFrames)->Unit(benchmark::kSecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();

void timelapseGifFrames(benchmark::State& state)
{
    const auto& made = stills();
    Assembly assembly;
    const auto destination = made.folder / "frames.gif";
    std::vector<platform::SharedImage> frames;
    // Read and shrunk before the loop, which leaves dithering and writing to be timed.
    for (int k = 0; k < 4; ++k)
        frames.push_back(assembly.assembler.frameThumbnail(made.files[static_cast<std::size_t>(k) * 75], 720));
    for (auto _ : state) {
        // The writer is told the number of frames in advance, the same number that the loop adds.
        auto writer = platform::GifFileWriter::create(destination, stillCount);
        bool written = writer != nullptr;
        // Dithers anew for each of the 300 frames, though only four pictures take turns. The last
        // argument is the time a frame is shown, a fifteenth of a second.
        for (int k = 0; k < stillCount && written; ++k)
            written = writer->addFrame(
                *tervalin::app::ditherForGIF(frames[static_cast<std::size_t>(k) % frames.size()]), 1.0 / 15);
        if (!written || !writer->finalize())
            state.SkipWithError("no GIF");
    }
    std::filesystem::remove(destination);
}
BENCHMARK(timelapseGifFrames)->Unit(benchmark::kSecond)->Iterations(1)->MeasureProcessCPUTime()->UseRealTime();

// One still of a 1920 × 1080 display (of a virtual X display of the
// benchmark's own; a drawn one where none can start), encoded as PNG and
// written, as each tick does.
void timedStillAndSave(benchmark::State& state)
{
    std::unique_ptr<platform::X11DisplayStills> display;
    tervalin::testing::X11SessionOptions options;
    options.width = 1920;
    options.height = 1080;
    // This overload takes no state: without a display the benchmark goes on with the drawn still.
    if (const auto* session = tervalin::bench::ownDisplay(options))
        display = std::make_unique<platform::X11DisplayStills>(platform::X11Connection::open(session->display()));
    // Tells the two kinds of result apart. The drawn still has 1600 × 900 pixels, the display's
    // 1920 × 1080, so their times should not be compared.
    state.SetLabel(display ? "X server still" : "drawn still");
    platform::QtImageCoding codec;
    const auto folder = std::filesystem::temp_directory_path() / "tervalin-timed-still-bench";
    std::filesystem::create_directories(folder);
    const auto drawn = std::make_shared<const platform::CapturedImage>(screenLike(7));
    for (auto _ : state) {
        platform::SharedImage image = drawn;
        if (display) {
            auto taken = display->capture({0, 0, 1920, 1080}, false);
            // The capture returns a variant. When it holds a picture, the pixels are moved rather
            // than copied; otherwise `image` stays the drawn one.
            if (auto* pixels = std::get_if<platform::CapturedImage>(&taken))
                image = std::make_shared<const platform::CapturedImage>(std::move(*pixels));
        }
        // Made anew each round, so that every round encodes its PNG.
        tervalin::app::EncodedScreenshot capture(image, codec);
        // The same name each time: opening truncates the old file, and the temporary stream closes
        // it within the timed round.
        std::ofstream(folder / "still.png", std::ios::binary) << *capture.png();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(timedStillAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
