// SPDX-License-Identifier: GPL-3.0-or-later
// Scrolling capture's speed goals: the grey rows of two 1600 × 900 grabs
// and the match between them (one frame's work, at most 5 ms), and the
// tall image of 50 strips 1600 pixels wide, appended and put together (at
// most 100 ms).
#include "Tervalin/Capture/Scrolling/ScrollStitch.h"
#include "Tervalin/Capture/Scrolling/StitchedStrips.h"

#include "tests/Tervalin/Capture/Scrolling/SyntheticPages.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tervalin::app;

void grayRowsAndOneMatch(benchmark::State& state)
{
    const platform::CapturedImage page = scrolltest::colourPage(1600, 1400);
    const platform::CapturedImage before = scrolltest::rowsOf(page, 0, 900);
    const platform::CapturedImage after = scrolltest::rowsOf(page, 405, 900);
    for (auto _ : state) {
        const auto previous = ScrollStitch::grayRows(before);
        const auto current = ScrollStitch::grayRows(after);
        auto match = ScrollStitch::match(*previous, *current);
        benchmark::DoNotOptimize(match);
    }
    state.counters["newRows"] = ScrollStitch::compare(before, after).newRows;
}
BENCHMARK(grayRowsAndOneMatch)->Unit(benchmark::kMillisecond);

// A change that lines up nowhere: the shift search runs to the end for
// both anchors and finds nothing.
void grayRowsAndOneUnalignedMatch(benchmark::State& state)
{
    const platform::CapturedImage before = scrolltest::rowsOf(scrolltest::colourPage(1600, 900), 0, 900);
    platform::CapturedImage after = before;
    for (auto& pixel : after.pixels)
        pixel ^= 0x00FFFFFFu;
    for (auto _ : state) {
        const auto previous = ScrollStitch::grayRows(before);
        const auto current = ScrollStitch::grayRows(after);
        auto match = ScrollStitch::match(*previous, *current);
        benchmark::DoNotOptimize(match);
    }
}
BENCHMARK(grayRowsAndOneUnalignedMatch)->Unit(benchmark::kMillisecond);

// 50 grabs of a 900-row pane moved by 405 rows each: the first whole, then
// 50 strips of 405 rows, then the one image of 21,150 rows.
StitchedStrips fiftyStrips(const platform::CapturedImage& frame)
{
    StitchedStrips strips;
    strips.start(frame);
    for (int i = 0; i < 50; ++i)
        strips.appendStrip(frame, 405, 0);
    return strips;
}

void appendAndAssemble50Strips(benchmark::State& state)
{
    const platform::CapturedImage frame = scrolltest::rowsOf(scrolltest::colourPage(1600, 900), 0, 900);
    int height = 0;
    for (auto _ : state) {
        const platform::SharedImage image = fiftyStrips(frame).assemble();
        height = image->height;
        benchmark::DoNotOptimize(image->pixels.data());
    }
    state.counters["rows"] = height;
}
BENCHMARK(appendAndAssemble50Strips)->Unit(benchmark::kMillisecond);

// The last step alone, as the capture takes it: the rows handed over.
void assemble50Strips(benchmark::State& state)
{
    const platform::CapturedImage frame = scrolltest::rowsOf(scrolltest::colourPage(1600, 900), 0, 900);
    for (auto _ : state) {
        state.PauseTiming();
        StitchedStrips strips = fiftyStrips(frame);
        state.ResumeTiming();
        const platform::SharedImage image = std::move(strips).assemble();
        benchmark::DoNotOptimize(image->pixels.data());
    }
}
BENCHMARK(assemble50Strips)->Unit(benchmark::kMillisecond);

// The same, copying the rows (the strips stay).
void assemble50StripsByCopy(benchmark::State& state)
{
    const platform::CapturedImage frame = scrolltest::rowsOf(scrolltest::colourPage(1600, 900), 0, 900);
    const StitchedStrips strips = fiftyStrips(frame);
    for (auto _ : state) {
        const platform::SharedImage image = strips.assemble();
        benchmark::DoNotOptimize(image->pixels.data());
    }
}
BENCHMARK(assemble50StripsByCopy)->Unit(benchmark::kMillisecond);

// The floor under both: one copy of the finished image's bytes into newly
// allocated memory, which is what putting it together must do at least
// (on a virtual machine the first touch of fresh pages can dominate).
void copyOfTheSameBytesIntoFreshMemory(benchmark::State& state)
{
    const std::vector<std::uint32_t> source(static_cast<std::size_t>(1600) * (900 + 50 * 405), 0xFF336699u);
    for (auto _ : state) {
        std::vector<std::uint32_t> copy;
        copy.reserve(source.size());
        copy.insert(copy.end(), source.begin(), source.end());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(copyOfTheSameBytesIntoFreshMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
