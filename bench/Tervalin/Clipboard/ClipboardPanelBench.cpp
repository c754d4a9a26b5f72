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
    }

    ClipboardWorld world;
    tervalin::app::ClipboardHistoryStore& store = world.makeStore();
    // As the application keeps them: one cache for every opening.
    std::shared_ptr<tervalin::app::ClipboardThumbnails> thumbnails =
        std::make_shared<tervalin::app::ClipboardThumbnails>();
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
