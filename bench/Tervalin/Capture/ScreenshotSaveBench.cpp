// SPDX-License-Identifier: GPL-3.0-or-later
// A region screenshot's share of the capture budget: encoding a
// 1600 × 900 picture as PNG and writing it into the screenshot folder, then
// recording the same bytes in the history.
#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/ScreenshotHistoryStore.h"
#include "Tervalin/Capture/ScreenshotOutput.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/UI/QtImageCoding.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace tervalin::app;

// A screen-like picture: flat areas, gradients and some text-like detail.
platform::SharedImage screenLike()
{
    // The picture depends on nothing but the coordinates, so every run encodes the same pixels.
    auto image = std::make_shared<platform::CapturedImage>();
    image->width = 1600;
    image->height = 900;
    image->pixels.resize(1600u * 900u);
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 1600; ++x) {
            // Below a 40-row dark bar lie eight bands, each 200 pixels wide and 3 darker per
            // channel than the one before. The last has x / 200 = 7, so F4 less 21 gives DF; no
            // channel borrows from the next and alpha stays FF.
            std::uint32_t colour = y < 40 ? 0xFF2B2B2B : 0xFFF4F4F4 - static_cast<std::uint32_t>((x / 200) * 0x030303);
            // Darkens one pixel in eleven along a row, in every other group of 14 rows. At y = 112
            // (group 8, even), x = 7 gives 49 + 336 = 385 = 35 × 11, a dark pixel.
            if (y > 100 && (x * 7 + y * 3) % 11 == 0 && (y / 14) % 2 == 0)
                colour = 0xFF202020;
            image->pixels[static_cast<std::size_t>(y) * 1600 + x] = colour;
        }
    return image;
}

struct Folder {
    Folder()
    {
        // mkdtemp replaces the X's in place, so it needs a writable string of its own.
        std::string pattern = (fs::temp_directory_path() / "tervalin-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(root); }
    fs::path root;
};

void BM_EncodeAndSavePng(benchmark::State& state)
{
    // Declared first and so destroyed last, once the objects that use its path are gone.
    Folder folder;
    auto files = std::make_shared<platform::LinuxFileManager>();
    platform::VirtualScheduler clock;
    platform::QtImageCoding codec;
    ScreenshotOutput output({*files, clock, folder.root});
    vantrel::core::ScreenshotConfig settings;
    const platform::SharedImage image = screenLike();
    for (auto _ : state) {
        // A new capture each round, so no PNG made in an earlier round can be reused.
        EncodedScreenshot capture(image, codec);
        benchmark::DoNotOptimize(output.save(capture, settings, folder.root / "Shots"));
    }
}
BENCHMARK(BM_EncodeAndSavePng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecordInHistoryWithTheSameBytes(benchmark::State& state)
{
    // XDG_CONFIG_HOME is pointed into this folder before the file manager and the defaults are
    // made, so that settings found through it stay out of the user's own.
    Folder folder;
    ::setenv("XDG_CONFIG_HOME", (folder.root / "config").c_str(), 1);
    auto files = std::make_shared<platform::LinuxFileManager>();
    platform::Defaults defaults("com.caldremon.tervalin.bench", files);
    platform::VirtualScheduler clock;
    platform::QtImageCoding codec;
    ScreenshotHistoryStore store({*files, defaults, codec, clock}, folder.root / "History");
    store.setLimit(-1);
    EncodedScreenshot capture(screenLike(), codec);
    // Asks for the PNG once before the loop, to keep the encoding out of the measured time.
    benchmark::DoNotOptimize(capture.png());
    for (auto _ : state)
        benchmark::DoNotOptimize(store.record(capture));
}
// The same store takes every record, so the fixed count gives each run the same number of them.
BENCHMARK(BM_RecordInHistoryWithTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

} // namespace

BENCHMARK_MAIN();
