// SPDX-License-Identifier: GPL-3.0-or-later
// One window inventory on the simulated desktop, as the taskbar's window
// list and the switcher ask for it: 50 windows across 15 applications, every
// fifth one minimised, Windows mode on, every application walked through
// Accessibility for its minimised windows, most recently used order. The
// simulated window server and Accessibility answer at once, so the figure is
// the agent's own work plus theirs (building the list, recording every
// query): an upper bound of what the agent adds to a real desktop's answers.

#include "SimAgentDesktop.h"
#include "WindowsModeAgent.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Notify/sim/SimNotify.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tervalin::window_agent;

struct Desktop {
    static constexpr int applications = 15;
    static constexpr int windows = 50;

    platform::VirtualScheduler scheduler;
    platform::SimNotify notify{std::make_shared<platform::SimNotifyBus>()};
    bench::SimAgentDesktop sim{scheduler, notify, [this](platform::Duration duration) { scheduler.elapse(duration); }};
    std::shared_ptr<WindowAgentController> controller;

    Desktop()
    {
        sim.populate(applications, windows);
        controller = bench::windowsModeAgent(sim.backends);
        scheduler.runUntilIdle();
    }
};

void BM_InventoryBuild50Windows15Applications(benchmark::State& state)
{
    Desktop world;
    std::size_t listed = 0;
    for (auto _ : state) {
        const auto records = world.controller->currentInventory(true);
        listed = records.size();
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["windows"] = static_cast<double>(listed);
}
BENCHMARK(BM_InventoryBuild50Windows15Applications)->Unit(benchmark::kMicrosecond);

} // namespace
