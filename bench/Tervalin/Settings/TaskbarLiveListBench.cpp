// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window's live window list rebuilt for 200 windows of 40
// applications, as group rows and as window rows: the rows handed to the
// list's model and laid out; then also with the first 600 points painted,
// as much as a settings window shows. Each rebuild follows a new list with
// no window changed (the usual republication), one window renamed, every
// window renamed, or one window opened or closed (the list laid out anew).
#include "Support/TaskbarWorld.h"

#include "Tervalin/Settings/Views/TaskbarSettingsBlocks.h"

#include <QApplication>
#include <QPixmap>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <functional>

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
    const auto windowsNamed = [](const std::function<std::string(std::uint32_t)>& title,
                                 std::uint32_t closed = 0) {
        std::vector<vantrel::core::VantrelWindowRecord> windows;
        for (std::uint32_t id = 1; id <= 200; ++id) {
            if (id == closed)
                continue;
            const std::uint32_t app = id % 40;
            windows.push_back(tervalin::app::testing::windowRecord(
                id, static_cast<std::int32_t>(1000 + app), "org.example.app" + std::to_string(app),
                "App " + std::to_string(app), title(id), id % 9 == 0, id == 17));
        }
        return windows;
    };
    const auto document = [](std::uint32_t id) { return "Document " + std::to_string(id); };
    world.agentReports(windowsNamed(document));
    world.refresh();
    // In a scrolled view 600 points high, as the settings window holds it:
    // what is out of view is laid out but not painted.
    QScrollArea view;
    view.setWidgetResizable(true);
    auto* shown = new tervalin::settings::TaskbarLiveWindowList({*world.model, *world.taskbar});
    view.setWidget(shown);
    tervalin::settings::TaskbarLiveWindowList& list = *shown;
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
    const bool paint = state.range(1) != 0;
    const std::int64_t changed = state.range(2);
    std::uint32_t round = 0;
    for (auto _ : state) {
        if (changed != 0) {
            state.PauseTiming();
            ++round;
            if (changed == 3) {
                world.agentReports(windowsNamed(document, round % 2 == 0 ? 0 : round % 200 + 1));
            } else {
                world.agentReports(windowsNamed([&](std::uint32_t id) {
                    const bool renamed = changed == 2 || id == round % 200 + 1;
                    return "Document " + std::to_string(id) + (renamed ? " v" + std::to_string(round) : std::string());
                }));
            }
            // What the rest of the world does with the new list is not timed;
            // the list's own queued rebuild is dropped: the timed one does it.
            world.refresh();
            QCoreApplication::removePostedEvents(&list, QEvent::MetaCall);
            QApplication::processEvents();
            state.ResumeTiming();
        }
        list.rebuild();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        if (paint)
            benchmark::DoNotOptimize(view.grab(QRect(0, 0, 800, 600)));
    }
}
BENCHMARK(LiveListRebuild)
    ->ArgsProduct({{1, 0}, {0, 1}, {0, 1, 2, 3}})
    ->ArgNames({"grouped", "painted", "changed"})
    ->Unit(benchmark::kMillisecond);

} // namespace
