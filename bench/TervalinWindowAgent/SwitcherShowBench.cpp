// SPDX-License-Identifier: GPL-3.0-or-later
// The switcher's first appearance, as the user waits for it: from the show
// that the Alt-Tab chord sends to the panel on screen and laid out, with 50
// windows across 15 applications (every fifth minimised) on the simulated
// desktop and no thumbnail arrived yet. Everything runs as in the agent:
// the main thread is Qt's event loop (offscreen), the window list is
// collected on the Accessibility queue's own thread, the panel is drawn by
// the switcher's widgets. The captures never answer, so the figure holds no
// thumbnail work; their scaling is measured apart (PlatformCaptureBench).

#include "SimAgentDesktop.h"
#include "SwitcherShow.h"
#include "WindowsModeAgent.h"

#include "TervalinWindowAgent/Views/SwitcherCardView.h"

#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Notify/sim/SimNotify.h"
#include "Platform/UI/QtScheduler.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace tervalin::window_agent;

struct Desktop {
    static constexpr int applications = 15;
    static constexpr int windows = 50;

    platform::QtScheduler scheduler;
    platform::SimNotify notify{std::make_shared<platform::SimNotifyBus>()};
    bench::SimAgentDesktop sim{scheduler, notify,
                               [](platform::Duration duration) { std::this_thread::sleep_for(duration); }};
    std::shared_ptr<WindowAgentController> controller;

    Desktop()
    {
        sim.populate(applications, windows, "accessories-text-editor");
        // No list of capturable windows ever comes, so no capture starts.
        sim.capture.setContentDelay(std::chrono::hours(1));
        controller = bench::windowsModeAgent(sim.backends);
    }
};

// One show, from the call to the panel laid out; hides it again untimed.
double showOnce(Desktop& world, SwitcherPanelView& view, benchmark::State& state)
{
    const double seconds = bench::timeShowToPanelLaidOut(*world.controller, view);
    if (view.cards().size() != Desktop::windows || view.cards().back()->geometry().isEmpty())
        state.SkipWithError("the panel was not laid out");
    world.controller->altTab().cancelAltTab([](bool) {});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
}

// The switcher shown again and again, as during a working day.
void BM_ShowToPanelLaidOut50Windows15Applications(benchmark::State& state)
{
    Desktop world;
    SwitcherPanelView view(world.controller);
    for (auto _ : state)
        state.SetIterationTime(showOnce(world, view, state));
}
BENCHMARK(BM_ShowToPanelLaidOut50Windows15Applications)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first show of a panel, whose application icons still have to be
// loaded from the icon theme.
void BM_FirstShowToPanelLaidOut50Windows15Applications(benchmark::State& state)
{
    Desktop world;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<SwitcherPanelView>(world.controller);
        state.ResumeTiming();
        state.SetIterationTime(showOnce(world, *view, state));
    }
}
BENCHMARK(BM_FirstShowToPanelLaidOut50Windows15Applications)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    platform::LogRouter::setStderrMinimumLevel(platform::LogLevel::fault);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
