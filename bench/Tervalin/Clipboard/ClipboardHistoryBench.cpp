// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard history with 500 items (400 pinned, 100 unpinned, 50 of all
// of them 1280 x 800 screenshots as PNG): loading (read, decrypt, decode),
// saving (encode, seal, write, read back, verify), a poll with nothing copied
// and a poll that records a text copy. The key is in the scripted keeper, so
// the figures are the history's own work and the disk's.
#include "Support/ClipboardWorld.h"

#include "Tervalin/Clipboard/PersistedClipboardItem.h"

#include "Platform/Foundation/Identifiers/ReferenceDate.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using tervalin::app::ClipboardHistoryStore;
using tervalin::app::PersistedClipboardItem;
using tervalin::app::testing::ClipboardWorld;

constexpr int itemCount = 500;
constexpr int pinnedCount = 400;
constexpr int imageCount = 50;

// A window-like picture: a title bar, a sidebar, panels, rows of text-like
// marks and a photograph (a grainy gradient), different for every seed;
// about as compressible as a screenshot of a web page (some 250 kB).
platform::CapturedImage screenshot(unsigned seed)
{
    constexpr int width = 1280;
    constexpr int height = 800;
    platform::CapturedImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, 0xfff6f6f6u);
    std::mt19937 random(seed);
    auto fill = [&](int x0, int y0, int w, int h, std::uint32_t colour) {
        for (int y = y0; y < std::min(height, y0 + h); ++y)
            std::fill_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width + x0,
                        std::max(0, std::min(w, width - x0)), colour);
    };
    fill(0, 0, width, 36, 0xff2b2b2bu);
    fill(0, 36, 220, height - 36, 0xffe4e7ebu);
    for (int panel = 0; panel < 4; ++panel)
        fill(240 + panel * 260, 60, 240, 180, 0xff000000u | (random() & 0x7f7f7fu) | 0x808080u);
    for (int y = 60; y < 380; ++y) {
        for (int x = 700; x < 1180; ++x) {
            const auto grain = static_cast<std::uint32_t>(random() & 0x0f0f0fu);
            const auto r = static_cast<std::uint32_t>((x - 700) / 2), g = static_cast<std::uint32_t>((y - 60) / 2);
            image.pixels[static_cast<std::size_t>(y) * width + x] = 0xff000000u | (r << 16) | (g << 8) | 0x60u | grain;
        }
    }
    for (int row = 0; row < 40; ++row) {
        const int y = 260 + row * 13;
        for (int x = 240; x < width - 40;) {
            const int word = 8 + static_cast<int>(random() % 60);
            fill(x, y, word, 8, 0xff333333u);
            x += word + 6;
        }
    }
    return image;
}

// The history file's JSON, as the history writes it.
std::string historyJSON(const ClipboardWorld& world)
{
    std::vector<PersistedClipboardItem> records;
    const double now = platform::secondsSinceReferenceDate(world.scheduler.now());
    for (int i = 0; i < itemCount; ++i) {
        PersistedClipboardItem record;
        if (i % (itemCount / imageCount) == 0)
            record.imagePNG = std::make_shared<const std::string>(
                world.images.pngData(screenshot(static_cast<unsigned>(i))).value());
        else
            record.text = "Copied text number " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog";
        record.pinned = i < pinnedCount;
        record.date = now - i;
        records.push_back(std::move(record));
    }
    return tervalin::app::encodePersistedClipboardItems(records);
}

class HistoryFixture {
public:
    HistoryFixture()
    {
        json_ = historyJSON(world);
        world.writeEncrypted(json_);
    }
    ClipboardWorld world;
    std::size_t jsonBytes() const { return json_.size(); }

private:
    std::string json_;
};

HistoryFixture& fixture()
{
    static HistoryFixture shared;
    return shared;
}

void LoadDecryptAndDecode(benchmark::State& state)
{
    HistoryFixture& f = fixture();
    for (auto _ : state) {
        ClipboardHistoryStore& store = f.world.makeStore();
        store.load();
        f.world.settle();
        if (store.items.get().size() != itemCount)
            state.SkipWithError("the history did not load whole");
    }
    state.counters["fileMB"] = static_cast<double>(std::filesystem::file_size(f.world.encryptedFile())) / 1e6;
}
BENCHMARK(LoadDecryptAndDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void Save(benchmark::State& state)
{
    HistoryFixture& f = fixture();
    ClipboardHistoryStore& store = f.world.makeStore();
    store.load();
    f.world.settle();
    for (auto _ : state) {
        std::optional<bool> written;
        store.save([&](bool result) { written = result; });
        f.world.settle();
        if (written != true)
            state.SkipWithError("the save did not write");
    }
}
BENCHMARK(Save)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void PollWithNothingCopied(benchmark::State& state)
{
    HistoryFixture& f = fixture();
    ClipboardHistoryStore& store = f.world.makeStore();
    store.startMonitoring();
    f.world.settle();
    for (auto _ : state)
        store.poll();
}
BENCHMARK(PollWithNothingCopied)->Unit(benchmark::kMicrosecond);

void PollRecordingATextCopy(benchmark::State& state)
{
    HistoryFixture& f = fixture();
    ClipboardHistoryStore& store = f.world.makeStore();
    store.startMonitoring();
    f.world.settle();
    std::int64_t copy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.world.pasteboard.copyString("a new copy " + std::to_string(++copy));
        state.ResumeTiming();
        store.poll();
    }
    if (store.items.get().size() != itemCount)
        state.SkipWithError("the copies were not recorded");
}
BENCHMARK(PollRecordingATextCopy)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
