// The settings window's live window list rebuilt for 200 windows of 40
// applications, as group rows and as window rows: made, laid out, and the
// previous rows released; then also with the first 600 points painted, as
// much as a settings window shows.
#include "Support/TaskbarWorld.h"

#include "Tervalin/Settings/Views/TaskbarSettingsBlocks.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

using tervalin::app::testing::TaskbarWorld;

void LiveListRebuild(benchmark::State& state)
{
    const bool grouped = state.range(0) != 0;
    TaskbarWorld world;
    world.configure([grouped](vantrel::core::VantrelConfig& c) {
        c.taskbar.groupWindows = grouped;
        c.taskbar.pinned = {"org.example.app3", "org.example.app7"};
    });
    std::vector<vantrel::core::VantrelWindowRecord> windows;
    for (std::uint32_t id = 1; id <= 200; ++id) {
        const std::uint32_t app = id % 40;
        windows.push_back(tervalin::app::testing::windowRecord(
            id, static_cast<std::int32_t>(1000 + app), "org.example.app" + std::to_string(app),
            "App " + std::to_string(app), "Document " + std::to_string(id), id % 9 == 0, id == 17));
    }
    world.agentReports(windows);
    world.refresh();
    tervalin::settings::TaskbarLiveWindowList list({*world.model, *world.taskbar});
    list.resize(800, 600);
    list.show();
    QApplication::processEvents();
    const bool paint = state.range(1) != 0;
    for (auto _ : state) {
        list.rebuild();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        if (paint)
            benchmark::DoNotOptimize(list.grab(QRect(0, 0, 800, 600)));
    }
}
BENCHMARK(LiveListRebuild)->ArgsProduct({{1, 0}, {0, 1}})->ArgNames({"grouped", "painted"})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
