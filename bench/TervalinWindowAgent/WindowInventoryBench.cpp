// One window inventory on the simulated desktop, as the taskbar's window
// list and the switcher ask for it: 50 windows across 15 applications, every
// fifth one minimised, Windows mode on, every application walked through
// Accessibility for its minimised windows, most recently used order. The
// simulated window server and Accessibility answer at once, so the figure is
// the agent's own work plus theirs (building the list, recording every
// query): an upper bound of what the agent adds to a real desktop's answers.

#include "TervalinWindowAgent/WindowAgentController.h"

#include "Platform/Capture/sim/SimWindowCapture.h"
#include "Platform/Desktop/sim/SimDesktop.h"
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Input/sim/SimInputSystem.h"
#include "Platform/Notify/sim/SimNotify.h"
#include "Platform/Permissions/sim/SimPermissionServices.h"
#include "Platform/UI/sim/SimGlobalEventMonitors.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tervalin::window_agent;

struct Desktop {
    static constexpr int applications = 15;
    static constexpr int windows = 50;

    platform::VirtualScheduler scheduler;
    std::shared_ptr<platform::LinuxFileManager> files = std::make_shared<platform::LinuxFileManager>();
    platform::SimNotify notify{std::make_shared<platform::SimNotifyBus>()};
    std::shared_ptr<platform::SimProcessTrust> trust = std::make_shared<platform::SimProcessTrust>(true, true);
    platform::SimPermissionServices permissions;
    platform::SimDesktop desktop{trust};
    platform::SimInputSystem input{trust};
    platform::SimWindowCapture capture{desktop, scheduler};
    platform::SimGlobalEventMonitors eventMonitors{scheduler};
    WindowAgentBackends backends{
        .scheduler = scheduler,
        .fileManager = files,
        .notify = notify,
        .trust = *trust,
        .permissions = permissions,
        .accessibility = desktop.accessibility(),
        .windowServer = desktop.windowServer(),
        .workspace = desktop.workspace(),
        .applications = desktop,
        .launcher = desktop,
        .displays = desktop.displays(),
        .input = input,
        .pointer = input,
        .capture = capture,
        .eventMonitors = eventMonitors,
        .pause = [this](platform::Duration duration) { scheduler.elapse(duration); },
        .ipcEnvironment = {},
    };
    std::shared_ptr<WindowAgentController> controller;

    Desktop()
    {
        std::vector<pid_t> pids;
        for (int index = 0; index < applications; ++index) {
            const auto name = "App " + std::to_string(index);
            pids.push_back(desktop.launch({.bundleIdentifier = "org.example.app" + std::to_string(index),
                                           .localizedName = name}));
        }
        for (int index = 0; index < windows; ++index) {
            const double offset = 10.0 * index;
            desktop.openWindow(pids[index % applications], {.title = "Document " + std::to_string(index),
                                                            .frame = {{offset, offset}, {640, 480}},
                                                            .minimized = index % 5 == 4});
        }
        desktop.activate(pids.front());
        controller = WindowAgentController::create(backends);
        auto config = vantrel::core::VantrelConfig::defaults();
        config.windowsMode = true;
        controller->applyConfig(config);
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

int main(int argc, char** argv)
{
    platform::LogRouter::setStderrMinimumLevel(platform::LogLevel::fault);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
