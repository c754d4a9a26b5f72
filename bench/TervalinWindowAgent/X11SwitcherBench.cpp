// SPDX-License-Identifier: GPL-3.0-or-later
// The switcher's appearance on a real X server (Xvfb with openbox), as the
// user waits for it: from the show that the Alt-Tab chord sends to the
// panel mapped on the X display and laid out, with 50 client windows of five
// processes of our Qt window client (every fifth minimised). Everything runs
// as in the agent: the main thread is Qt's event loop on the X display, the
// window list is collected on the Accessibility queue's own thread from the
// window manager, and the thumbnails are captured on the capture facility's
// threads after the panel is up (their arrival is not timed; shows come
// 300 ms apart, so the last one's are in). The first show of a new agent
// (nothing cached, no card made yet) is reported apart as first_ms; the
// timed shows are those after it, with their median and 90th percentile.
//
//   build/default/bench/TervalinWindowAgentX11SwitcherBench --benchmark_repetitions=3

#include "SwitcherShow.h"
#include "WindowsModeAgent.h"
#include "X11AgentDesktop.h"

#include "bench/Support/Latencies.h"

#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/UI/QtScheduler.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tervalin::window_agent;

constexpr int processes = 5;
constexpr int windowsEach = 10;

// The X session with its clients; made before Qt, which connects to it.
tervalin::testing::X11Session& session()
{
    static tervalin::testing::X11Session session;
    return session;
}

struct RealDesktop {
    platform::QtScheduler scheduler;
    bench::X11AgentDesktop agentDesktop{session(), scheduler};
    std::shared_ptr<WindowAgentController> controller;

    RealDesktop()
    {
        controller = bench::windowsModeAgent(agentDesktop.backends);
    }
};

// Seconds to show the switcher, then hides it and lets its thumbnails come
// in.
double showAndHide(RealDesktop& world, SwitcherPanelView& view)
{
    const double seconds = bench::timeShowToPanelLaidOut(*world.controller, view);
    bool cancelled = false;
    world.controller->altTab().cancelAltTab([&](bool) { cancelled = true; });
    bench::runEventsUntil([&] { return cancelled; });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Shows come seconds apart: the last one's thumbnails are in.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    bench::runEventsUntil([&] { return std::chrono::steady_clock::now() > settled; });
    return seconds;
}

void BM_X11ShowToPanelLaidOut50Windows(benchmark::State& state)
{
    RealDesktop world;
    SwitcherPanelView view(world.controller);
    const double first = showAndHide(world, view);
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const double seconds = showAndHide(world, view);
        state.SetIterationTime(seconds);
        milliseconds.push_back(seconds * 1000);
    }
    state.counters["cards"] = static_cast<double>(view.cards().size());
    state.counters["first_ms"] = first * 1000;
    tervalin::bench::reportMilliseconds(state, milliseconds);
}
BENCHMARK(BM_X11ShowToPanelLaidOut50Windows)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    platform::LogRouter::setStderrMinimumLevel(platform::LogLevel::fault);
    bench::openBenchWindows(session(), processes, windowsEach);
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    qputenv("DISPLAY", QByteArray::fromStdString(session().display()));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
