// SPDX-License-Identifier: GPL-3.0-or-later
// The window inventory on a real X server (Xvfb with openbox), as the
// taskbar's window list and the switcher ask for it: 50 client windows of
// five processes of our Qt window client, every fifth one minimised, Windows
// mode on, every application walked for its minimised windows, most recently
// used order. Beside it, the two reads an inventory starts with: the window
// list and the running applications.
//
//   build/default/bench/TervalinWindowAgentX11InventoryBench

#include "WindowsModeAgent.h"
#include "X11AgentDesktop.h"

#include "Platform/Desktop/x11/X11Desktop.h"
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

using namespace tervalin::window_agent;

struct RealDesktop {
    static constexpr int processes = 5;
    static constexpr int windowsEach = 10;

    tervalin::testing::X11Session session;
    platform::ThreadScheduler scheduler;
    bench::X11AgentDesktop agentDesktop{session, scheduler};
    platform::X11Desktop& desktop = agentDesktop.desktop;
    std::shared_ptr<WindowAgentController> controller;

    RealDesktop()
    {
        bench::openBenchWindows(session, processes, windowsEach);
        controller = bench::windowsModeAgent(agentDesktop.backends);
    }
};

RealDesktop& desktop()
{
    static RealDesktop world;
    return world;
}

void BM_X11InventoryBuild50Windows(benchmark::State& state)
{
    auto& world = desktop();
    std::size_t listed = 0;
    std::size_t minimized = 0;
    for (auto _ : state) {
        const auto records = world.controller->currentInventory(true);
        listed = records.size();
        minimized = static_cast<std::size_t>(
            std::count_if(records.begin(), records.end(), [](const auto& record) { return record.isMinimized; }));
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["windows"] = static_cast<double>(listed);
    state.counters["minimized"] = static_cast<double>(minimized);
}
BENCHMARK(BM_X11InventoryBuild50Windows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_X11WindowList50Windows(benchmark::State& state)
{
    auto& world = desktop();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.desktop.windowServer().copyWindowInfo(0));
}
BENCHMARK(BM_X11WindowList50Windows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_X11RunningApplications(benchmark::State& state)
{
    auto& world = desktop();
    for (auto _ : state)
        benchmark::DoNotOptimize(world.desktop.workspace().runningApplications());
}
BENCHMARK(BM_X11RunningApplications)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
