// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer panel built and painted with 40 known devices, and one poll
// tick of the permission guide on the main queue (the agents answer later,
// so only the tick's own work is measured).
#include "Support/AppWorld.h"

#include "Tervalin/InputSettings/PermissionGuideController.h"
#include "Tervalin/InputSettings/Views/PointerPanelView.h"


#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

using tervalin::app::testing::AppWorld;
using vantrel::core::DeviceClass;

// Measures two parts of the input settings interface against an AppWorld. The panel benchmark
// fills the model's config before timing, then builds, paints and destroys a fresh panel in each
// iteration. The guide benchmark keeps one controller open for the whole run and times only its
// refresh, letting virtual time pass while the timer is paused.
void PointerPanelWithFortyDevices(benchmark::State& state)
{
    AppWorld world;
    auto model = world.makeModel();
    auto config = model->config.get();
    for (int index = 0; index < 40; ++index) {
        vantrel::core::PointerDeviceRecord device;
        device.signature.stableID = "device-" + std::to_string(index);
        // Multiples of four become trackpads, which gives 10 trackpads and 30 mice; the trackpads
        // are all USB, because a multiple of four is even.
        device.signature.deviceClass = index % 4 == 0 ? DeviceClass::trackpad : DeviceClass::mouse;
        device.signature.transport = index % 2 == 0 ? "USB" : "Bluetooth";
        device.displayName = "Pointer " + std::to_string(index);
        config.pointer.knownDevices.push_back(device);
    }
    model->updateConfig(config);
    for (auto _ : state) {
        tervalin::input_settings::PointerPanelView panel({*model, world.scheduler});
        panel.resize(900, 700);
        benchmark::DoNotOptimize(panel.grab());
    }
}
BENCHMARK(PointerPanelWithFortyDevices)->Unit(benchmark::kMillisecond);

void GuidePollTick(benchmark::State& state)
{
    AppWorld world;
    world.agents.startBoth();
    world.agents.input->replyDelay = platform::seconds(0.4);
    world.agents.window->replyDelay = platform::seconds(0.4);
    auto model = world.makeModel();
    tervalin::input_settings::PermissionGuideController guide(
        tervalin::settings::PermissionGuideKind::accessibility, {*model, world.scheduler}, [] {});
    guide.appear();
    for (auto _ : state) {
        guide.refresh();
        state.PauseTiming();
        // The 1.0 s step is longer than the agents' 0.4 s reply delay, so replies to this refresh
        // come due here, outside the timed part.
        world.scheduler.advance(platform::seconds(1.0));
        state.ResumeTiming();
    }
}
BENCHMARK(GuidePollTick)->Unit(benchmark::kMicrosecond);

} // namespace
