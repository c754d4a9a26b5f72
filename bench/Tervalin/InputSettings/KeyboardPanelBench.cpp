// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard panel on the offscreen platform: the whole panel built and
// laid out with twenty application exceptions, and one key press in the
// test field up to its status text.
#include "Support/AppWorld.h"

#include "Tervalin/App/ApplicationChooser.h"
#include "Tervalin/InputSettings/Views/KeyboardPanelView.h"
#include "Tervalin/InputSettings/Views/KeyboardTestFieldCard.h"

#include "Platform/Desktop/sim/SimApplicationLookup.h"
#include "Platform/UI/sim/SimKeyDownMonitors.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

using tervalin::app::testing::AppWorld;
using tervalin::input_settings::KeyboardPanelView;

// Times the keyboard panel against simulated services held together in PanelWorld, whose
// constructor seeds the model before a panel is built from its environment. The build benchmark
// makes a new panel in each iteration, while the key benchmark keeps one focused panel and feeds
// presses through the simulated monitors. The chooser answers at once with no application, so no
// dialog can hold up a run. Both benchmarks check the panel's result and report an error if the
// expected work did not happen.
class NoChooser final : public tervalin::app::ApplicationChooser {
public:
    void chooseApplication(const tervalin::app::ApplicationChooserRequest&,
                           std::function<void(std::optional<std::string>)> done) override
    {
        done(std::nullopt);
    }
};

struct PanelWorld {
    PanelWorld()
    {
        auto config = model->config.get();
        config.windowsMode = true;
        // Emptied first so that the entries added below are the only exclusions; the build
        // benchmark insists on exactly twenty rows.
        config.keyboard.defaultExclusions = {};
        for (int index = 0; index < 20; ++index) {
            const std::string id = "org.example.App" + std::to_string(index);
            // Names run against the ids: App0 is called "App 20" and App19 is called "App 1". Even
            // indexes become exclusions and odd ones Windows profiles, ten of each.
            applications.install(id, "App " + std::to_string(20 - index));
            if (index % 2 == 0)
                config.keyboard.defaultExclusions.push_back(id);
            else
                config.keyboard.appProfiles[id] = {vantrel::core::AppKeyboardPolicy::windows, {}};
        }
        model->updateConfig(config);
    }
    tervalin::input_settings::KeyboardPanelEnvironment environment()
    {
        return {*model, monitors, chooser, applications, world.scheduler.mainQueue()};
    }

    // The world comes first because the model is made from it; members are destroyed in reverse
    // order, so the model also goes before the world.
    AppWorld world;
    std::unique_ptr<tervalin::app::VantrelSettingsModel> model = world.makeModel();
    platform::SimApplicationLookup applications;
    platform::SimKeyDownMonitors monitors;
    NoChooser chooser;
};

void PanelBuildWithTwentyExceptions(benchmark::State& state)
{
    PanelWorld world;
    for (auto _ : state) {
        KeyboardPanelView panel(world.environment());
        panel.resize(900, 700);
        // The panel is never shown here, so its style has to be applied explicitly before the size
        // hint is asked for.
        panel.ensurePolished();
        benchmark::DoNotOptimize(panel.sizeHint());
        state.PauseTiming();
        if (panel.exceptionRows().size() != 20)
            state.SkipWithError("the panel did not list twenty exceptions");
        state.ResumeTiming();
    }
}
BENCHMARK(PanelBuildWithTwentyExceptions)->Unit(benchmark::kMillisecond);

void TestFieldKeyPressToStatus(benchmark::State& state)
{
    PanelWorld world;
    KeyboardPanelView panel(world.environment());
    panel.show();
    panel.activateWindow();
    panel.testField().field().setFocus();
    QApplication::processEvents();
    const platform::KeyDownEvent press{8, vantrel::core::KeyboardEventFlags::control, std::nullopt};
    for (auto _ : state) {
        world.monitors.press(press);
        benchmark::DoNotOptimize(panel.testField().statusText());
    }
    // Checked once after the loop, so the comparison adds nothing to the timed presses.
    if (panel.testField().statusText() != QStringLiteral("Caught \"Copy\""))
        state.SkipWithError("the test field did not catch the press");
}
BENCHMARK(TestFieldKeyPressToStatus)->Unit(benchmark::kMicrosecond);

} // namespace
