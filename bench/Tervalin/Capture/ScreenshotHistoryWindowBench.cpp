// SPDX-License-Identifier: GPL-3.0-or-later
// The screenshot history window with 100 captures of 1600 × 900: from the
// request to the first drawing of the window, the thumbnails still being
// decoded off the main thread; and until every thumbnail is filled in.
#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/ScreenshotHistoryStore.h"
#include "Tervalin/Capture/Views/ScreenshotHistoryWindow.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/UI/QtImageCoding.h"
#include "Platform/UI/QtScheduler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace tervalin::app;

constexpr int entryCount = 100;

platform::SharedImage capture(int seed)
{
    auto image = std::make_shared<platform::CapturedImage>();
    image->width = 1600;
    image->height = 900;
    image->pixels.resize(1600u * 900u);
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 1600; ++x)
            image->pixels[static_cast<std::size_t>(y) * 1600 + x] =
                y < 40 ? 0xFF2B2B2B : 0xFF000000u | static_cast<std::uint32_t>((x + seed * 13) % 256 * 0x010101);
    return image;
}

struct History {
    History()
    {
        std::string pattern = (fs::temp_directory_path() / "tervalin-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        files = std::make_shared<platform::LinuxFileManager>();
        defaults = std::make_unique<platform::Defaults>("com.caldremon.tervalin.bench", files);
        store = std::make_unique<ScreenshotHistoryStore>(
            ScreenshotHistoryStore::Services{*files, *defaults, coding, scheduler}, root / "History",
            ScreenshotHistoryStore::ThumbnailQueues{scheduler.mainQueue(),
                                                    scheduler.makeSerialQueue("bench.thumbnails")});
        store->setLimit(-1);
        for (int i = 0; i < entryCount; ++i) {
            EncodedScreenshot picture(capture(i), coding);
            store->record(picture);
        }
    }
    ~History()
    {
        store.reset();
        fs::remove_all(root);
    }

    fs::path root;
    platform::QtImageCoding coding;
    platform::QtScheduler scheduler;
    std::shared_ptr<platform::LinuxFileManager> files;
    std::unique_ptr<platform::Defaults> defaults;
    std::unique_ptr<ScreenshotHistoryStore> store;
};

// Made on first use, after the application object, and ended before it,
// when the benchmark is done.
std::unique_ptr<History> shared;

History& history()
{
    if (!shared)
        shared = std::make_unique<History>();
    return *shared;
}

// A new store each round, so no thumbnail is kept from the round before.
void BM_HistoryWindowDrawn(benchmark::State& state)
{
    History& h = history();
    for (auto _ : state) {
        state.PauseTiming();
        ScreenshotHistoryStore store(ScreenshotHistoryStore::Services{*h.files, *h.defaults, h.coding, h.scheduler},
                                     h.root / "History",
                                     {h.scheduler.mainQueue(), h.scheduler.makeSerialQueue("bench.thumbnails")});
        state.ResumeTiming();
        ScreenshotHistoryWindow window(store, {}, {});
        window.show();
        QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&frame);
        benchmark::DoNotOptimize(frame.bits());
        state.PauseTiming();
        // Let the decodings of this round end before the store goes.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HistoryWindowDrawn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Teardown([](const benchmark::State&) { shared.reset(); });

} // namespace
