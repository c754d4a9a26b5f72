// SPDX-License-Identifier: GPL-3.0-or-later
// The dashboard built and painted, the wizard built and painted on a fresh
// home, and one agent health record published to the dashboard up to its
// repaint, on the offscreen platform.
#include "Support/AppWorld.h"

#include "Tervalin/Onboarding/Views/DashboardView.h"
#include "Tervalin/Onboarding/Views/OnboardingWizardView.h"

#include "Platform/Desktop/sim/SimDesktopSessionCheck.h"

#include <QPixmap>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using tervalin::app::testing::AppWorld;
using namespace tervalin::onboarding;

// The world, the model and the session check are made once and shared by all rounds; the dashboard
// is made anew in each, so its destruction is timed along with its building and painting.
void DashboardBuild(benchmark::State& state)
{
    AppWorld world;
    auto model = world.makeModel();
    auto session = std::make_shared<platform::SimDesktopSessionCheck>();
    for (auto _ : state) {
        DashboardView dashboard({{*model, world.scheduler}, session, [] { return std::string("x"); }});
        dashboard.resize(900, 700);
        // The dashboard is never shown: grab() lays it out and renders it into a pixmap by itself.
        benchmark::DoNotOptimize(dashboard.grab());
    }
}
BENCHMARK(DashboardBuild)->Unit(benchmark::kMillisecond);

void WizardFirstPaint(benchmark::State& state)
{
    AppWorld world;
    auto model = world.makeModel();
    for (auto _ : state) {
        // Each wizard is new, but all of them use the one data folder and the one set of defaults
        // made before the loop.
        OnboardingWizardView wizard({{*model, world.scheduler}, *world.defaults,
                                     [] { return platform::WallClock::now(); },
                                     {world.dataFolder(), *world.files, [](const std::string&) {}}});
        wizard.resize(1120, 720);
        benchmark::DoNotOptimize(wizard.grab());
    }
}
BENCHMARK(WizardFirstPaint)->Unit(benchmark::kMillisecond);

void HealthRecordToRepaint(benchmark::State& state)
{
    AppWorld world;
    auto model = world.makeModel();
    auto session = std::make_shared<platform::SimDesktopSessionCheck>();
    DashboardView dashboard({{*model, world.scheduler}, session, [] { return std::string("x"); }});
    dashboard.resize(900, 700);
    // A first paint outside the loop, so that the rounds measure a repaint and not the first
    // layout.
    dashboard.grab();
    vantrel::ipc::VantrelAgentHealth record;
    record.processID = 4242;
    int tick = 0;
    for (auto _ : state) {
        // The uptime goes 1, 2, 3 and so on, so no round publishes a record equal to the one
        // before it.
        record.uptimeSeconds = ++tick;
        // The whole map is copied, one entry replaced and the map set again, which leaves the
        // records of other agents as they were.
        auto health = model->agentHealth.get();
        health["input-agent"] = record;
        model->agentHealth.set(health);
        // Advancing by zero does not move the virtual clock; it comes before the grab so that work
        // due now is done before the dashboard is painted.
        world.scheduler.advance(platform::seconds(0));
        benchmark::DoNotOptimize(dashboard.grab());
    }
}
BENCHMARK(HealthRecordToRepaint)->Unit(benchmark::kMillisecond);

} // namespace
