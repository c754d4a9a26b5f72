// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's view with 2,000 catalogue entries on the offscreen
// platform: one keystroke in the search field until the results are
// repainted, the start page built and painted from an empty view, and an
// icon lookup that the cache already holds. Then the settings window's
// Launcher panel on the same catalogue: one keystroke in its app search
// until its rows (24 at most) are made again and painted.

#include "LauncherWorld.h"

#include "Tervalin/Launcher/Views/LauncherAppGrid.h"
#include "Tervalin/Launcher/Views/LauncherIcons.h"
#include "Tervalin/Launcher/LauncherSettingsApps.h"
#include "Tervalin/Launcher/Views/StartLauncherView.h"
#include "Tervalin/Settings/Views/LauncherPanelView.h"

#include "Platform/UI/sim/SimKeyDownMonitors.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

using tervalin::app::LauncherAppRecord;
using tervalin::app::LauncherIcons;
using tervalin::app::StartLauncherView;
using tervalin::app::StartLauncherViewSources;
using tervalin::app::testing::LauncherWorld;

constexpr int entries = 2000;

struct Launcher {
    Launcher()
    {
        for (int index = 0; index < entries; ++index) {
            char id[16];
            std::snprintf(id, sizeof id, "%04d", index);
            world.applications.install(std::string("app") + id, std::string("Application ") + id,
                                       "/usr/share/applications/app" + std::string(id) + ".desktop");
        }
        world.run();
        world.catalogue().refreshLauncherApps();
        world.run();
        view = std::make_unique<StartLauncherView>(StartLauncherViewSources{
            *world.model, *world.launcherModel, world.app.center, icons, [] {}, [](std::function<void()>) {},
            [](tervalin::app::SettingsSection) {}, "User"});
        view->resize(820, 840);
        view->show();
        QApplication::processEvents();
    }

    LauncherWorld world;
    LauncherIcons icons{world.applications};
    std::unique_ptr<StartLauncherView> view;
};

void KeystrokeToRepaintedResultsWith2000Entries(benchmark::State& state)
{
    Launcher launcher;
    QPixmap target(launcher.view->size());
    const QString texts[] = {QStringLiteral("Application 1"), QStringLiteral("Application 12")};
    int turn = 0;
    for (auto _ : state) {
        launcher.view->searchField()->setText(texts[turn++ % 2]);
        launcher.view->render(&target);
    }
}
BENCHMARK(KeystrokeToRepaintedResultsWith2000Entries)->Unit(benchmark::kMillisecond);

void StartPageBuildWith2000Entries(benchmark::State& state)
{
    Launcher launcher;
    QPixmap target(launcher.view->size());
    const std::vector<LauncherAppRecord> all = launcher.world.model->launcherApps.get();
    for (auto _ : state) {
        launcher.view->appsGrid()->appModel().setRecords({});
        launcher.view->appsGrid()->appModel().setRecords(all);
        launcher.view->refresh();
        launcher.view->render(&target);
    }
}
BENCHMARK(StartPageBuildWith2000Entries)->Unit(benchmark::kMillisecond);

void CachedIconLookup(benchmark::State& state)
{
    Launcher launcher;
    const LauncherAppRecord record = launcher.world.model->launcherApps.get().front();
    launcher.icons.app(record);
    for (auto _ : state)
        benchmark::DoNotOptimize(&launcher.icons.app(record));
}
BENCHMARK(CachedIconLookup)->Unit(benchmark::kNanosecond);

// Typed a letter at a time, as a user types: two words that match more
// than the 24 rows shown, and one that matches none.
void LauncherPanelSearchKeystrokeWith2000Entries(benchmark::State& state)
{
    Launcher launcher;
    platform::SimKeyDownMonitors monitors;
    tervalin::app::LauncherSettingsApps apps(*launcher.world.launcherModel);
    tervalin::settings::LauncherPanelView panel({*launcher.world.model, monitors, apps,
                                                 [&launcher](const LauncherAppRecord& record) {
                                                     return launcher.icons.app(record);
                                                 },
                                                 [](bool) {}});
    panel.resize(760, 1400);
    panel.show();
    QApplication::processEvents();
    QPixmap target(panel.size());
    // Each word typed from an empty field, a letter at a time.
    std::vector<QString> keystrokes;
    for (const QString& word : {QStringLiteral("Application 1"), QStringLiteral("Application 19"), QStringLiteral("zz")})
        for (qsizetype length = 1; length <= word.size(); ++length)
            keystrokes.push_back(word.left(length));
    std::size_t next = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        panel.searchField().setText(keystrokes[next++ % keystrokes.size()]);
        QApplication::processEvents();
        panel.render(&target);
        rows += panel.rows().size();
    }
    state.counters["rowsPerKeystroke"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(LauncherPanelSearchKeystrokeWith2000Entries)->Unit(benchmark::kMillisecond);

} // namespace
