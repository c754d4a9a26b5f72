// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard panel and the image picker with 500 items, 100 of them
// 400 x 300 images: the panel built and drawn (what the hot key costs once
// the notification is in), one keystroke in its search field re-filtered and
// drawn, and the picker built and drawn. Offscreen; drawing is forced with
// grab(), so the figures include the rows and thumbnails actually painted;
// the thumbnails are cached across openings, as in the application.
#include "Support/ClipboardWorld.h"

#include "Tervalin/Clipboard/Views/ClipboardHistoryView.h"
#include "Tervalin/Clipboard/Views/ClipboardImagePickerView.h"

#include <QLineEdit>
#include <QListView>

#include <benchmark/benchmark.h>

namespace {

using tervalin::app::ClipboardHistoryView;
using tervalin::app::ClipboardImage;
using tervalin::app::ClipboardImagePickerView;
using tervalin::app::ClipboardItem;
using tervalin::app::testing::ClipboardWorld;

class PanelWorld {
public:
    PanelWorld()
    {
        std::vector<ClipboardItem> items;
        for (int i = 0; i < 500; ++i) {
            ClipboardItem item;
            item.id = "item-" + std::to_string(i);
            item.pinned = i < 20;
            if (i % 5 == 0) {
                auto png = std::make_shared<const std::string>(
                    world.png(400, 300, 0xFF000000u | static_cast<std::uint32_t>(i * 7919)));
                item.kind = ClipboardImage{png, "image/png", 400, 300};
                item.imageData = png;
            } else {
                item.kind = "copied text number " + std::to_string(i) + " with some words to search in";
            }
            items.push_back(std::move(item));
        }
        store.items.set(std::move(items));
        // The thumbnails are made off the paint, once: the first panel and
        // picker drawn ask for them, and they are ready when the timed ones
        // draw.
        ClipboardHistoryView view({store, world.scheduler, nullptr, thumbnails}, {}, {});
        view.show();
        view.grab();
        ClipboardImagePickerView picker(store, {}, {}, thumbnails);
        picker.show();
        picker.grab();
        world.settle();
    }

    ClipboardWorld world;
    tervalin::app::ClipboardHistoryStore& store = world.makeStore();
    // As the application keeps them: one cache for every opening.
    std::shared_ptr<tervalin::app::ClipboardThumbnails> thumbnails =
        std::make_shared<tervalin::app::ClipboardThumbnails>(world.scheduler);
};

PanelWorld& panelWorld()
{
    static PanelWorld shared;
    return shared;
}

void BM_PanelOpenAndDraw(benchmark::State& state)
{
    auto& world = panelWorld();
    for (auto _ : state) {
        ClipboardHistoryView view({world.store, world.world.scheduler, nullptr, world.thumbnails}, {}, {});
        view.show();
        benchmark::DoNotOptimize(view.grab());
    }
}
BENCHMARK(BM_PanelOpenAndDraw)->Unit(benchmark::kMillisecond);

void BM_KeystrokeFilterAndDraw(benchmark::State& state)
{
    auto& world = panelWorld();
    ClipboardHistoryView view({world.store, world.world.scheduler, nullptr, world.thumbnails}, {}, {});
    view.show();
    view.grab();
    const QString query = QStringLiteral("number 4");
    int at = 0;
    for (auto _ : state) {
        // Type the query one key at a time, then start again.
        view.searchField()->setText(query.left(at % (query.size() + 1)));
        ++at;
        benchmark::DoNotOptimize(view.grab());
    }
}
BENCHMARK(BM_KeystrokeFilterAndDraw)->Unit(benchmark::kMillisecond);

// A 20 MB copied text (a log file, say) at the top of a short history.
class LongTextWorld {
public:
    LongTextWorld()
    {
        for (int i = 0; i < 10; ++i)
            store.add("short copy number " + std::to_string(i));
        std::string log;
        log.reserve(20'000'000);
        for (int line = 0; log.size() < 20'000'000; ++line)
            log += "2026-01-01T00:00:00Z service[" + std::to_string(line) + "]: request served in 12 ms\n";
        store.add(std::move(log));
    }

    ClipboardWorld world;
    tervalin::app::ClipboardHistoryStore& store = world.makeStore();
    std::shared_ptr<tervalin::app::ClipboardThumbnails> thumbnails =
        std::make_shared<tervalin::app::ClipboardThumbnails>(world.scheduler);
};

LongTextWorld& longTextWorld()
{
    static LongTextWorld shared;
    return shared;
}

// Every row repainted, the long one among them.
void BM_LongTextRowsRepaint(benchmark::State& state)
{
    auto& world = longTextWorld();
    ClipboardHistoryView view({world.store, world.world.scheduler, nullptr, world.thumbnails}, {}, {});
    view.show();
    for (auto _ : state)
        benchmark::DoNotOptimize(view.list()->viewport()->grab());
}
BENCHMARK(BM_LongTextRowsRepaint)->Unit(benchmark::kMillisecond);

// A keystroke searches the long text whole (its last line holds the query).
void BM_LongTextKeystroke(benchmark::State& state)
{
    auto& world = longTextWorld();
    ClipboardHistoryView view({world.store, world.world.scheduler, nullptr, world.thumbnails}, {}, {});
    view.show();
    const QString query = QStringLiteral("SERVICE[3");
    int at = 0;
    for (auto _ : state) {
        view.searchField()->setText(query.left(1 + at % query.size()));
        ++at;
        benchmark::DoNotOptimize(view.grab());
    }
}
BENCHMARK(BM_LongTextKeystroke)->Unit(benchmark::kMillisecond);

void BM_PickerOpenAndDraw(benchmark::State& state)
{
    auto& world = panelWorld();
    for (auto _ : state) {
        ClipboardImagePickerView picker(world.store, {}, {}, world.thumbnails);
        picker.show();
        benchmark::DoNotOptimize(picker.grab());
    }
}
BENCHMARK(BM_PickerOpenAndDraw)->Unit(benchmark::kMillisecond);

} // namespace
