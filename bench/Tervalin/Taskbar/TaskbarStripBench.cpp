// The strip on a busy desktop: 30 applications running, on the offscreen
// platform. One repaint of the whole strip (its background, buttons, clock
// and cells, as the window system asks for it), and one rebuild after the
// window list changed (the cells brought up to date, laid out and drawn).
#include "Support/TaskbarWorld.h"

#include "Tervalin/Taskbar/Views/TaskbarAppIcons.h"
#include "Tervalin/Taskbar/Views/TaskbarStripView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using tervalin::app::TaskbarAppIcons;
using tervalin::app::TaskbarStripView;
using tervalin::app::TaskbarStripViewSources;
using tervalin::app::testing::TaskbarWorld;
using tervalin::app::testing::windowRecord;

constexpr int applications = 30;

std::vector<vantrel::core::VantrelWindowRecord> busyDesktop(std::uint32_t firstWindow)
{
    std::vector<vantrel::core::VantrelWindowRecord> windows;
    for (int app = 0; app < applications; ++app) {
        const auto id = static_cast<std::uint32_t>(app);
        windows.push_back(windowRecord(firstWindow + 2 * id, 1000 + app, "org.example.app" + std::to_string(app),
                                       "App " + std::to_string(app), "Document", false, app == 0));
        if (app % 3 == 0)
            windows.push_back(windowRecord(firstWindow + 2 * id + 1, 1000 + app,
                                           "org.example.app" + std::to_string(app), "App " + std::to_string(app),
                                           "Second"));
    }
    return windows;
}

struct Strip {
    Strip()
    {
        world.configure([](auto& config) { config.windowsMode = true; });
        world.agentReports(busyDesktop(1));
        world.refresh();
        view = std::make_unique<TaskbarStripView>(
            TaskbarStripViewSources{*world.model, *world.taskbar, world.app.scheduler.mainQueue(), world.app.center,
                                    icons, QImage()},
            tervalin::app::StripPanelActions{[] {}, [] {}}, "1");
        view->resize(1920, 52);
        world.run();
    }

    TaskbarWorld world;
    TaskbarAppIcons icons{world.applications, QImage(), QImage()};
    std::unique_ptr<TaskbarStripView> view;
};

void OneStripRepaintWith30Items(benchmark::State& state)
{
    Strip strip;
    QImage target(1920, 52, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        strip.view->render(&painter);
    }
    state.counters["cells"] = static_cast<double>(strip.view->cells().size());
}
BENCHMARK(OneStripRepaintWith30Items)->Unit(benchmark::kMicrosecond);

void StripRebuildAfterTheWindowListChanged(benchmark::State& state)
{
    Strip strip;
    std::uint32_t first = 1;
    for (auto _ : state) {
        // New window numbers every time, so the list differs and is published.
        first += 1000;
        strip.world.agentReports(busyDesktop(first));
        strip.world.refresh();
    }
}
BENCHMARK(StripRebuildAfterTheWindowListChanged)->Unit(benchmark::kMicrosecond);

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
