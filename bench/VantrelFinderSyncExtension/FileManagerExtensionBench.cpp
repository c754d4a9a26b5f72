// SPDX-License-Identifier: GPL-3.0-or-later
// What the file manager's user waits for: a context menu built by the
// Nautilus module in the test host (configuration and cut set read, target
// folder computed, at every request), and a paste of 1,000 small files
// moved within one file system by the helper's action.

#include "ModuleHost/FileManagerModuleHost.h"
#include "tests/VantrelCore/Finder/FinderTestFolder.h"

#include "VantrelFinderSyncExtension/FinderFileActions.h"

#include "VantrelCore/Store/AppGroupConfig.h"
#include "VantrelCore/Store/FileConfigStore.h"

#include "Platform/Desktop/sim/SimFileReveal.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/UI/sim/SimAlertPresenter.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

namespace fs = std::filesystem;
using namespace vantrel::finder_extension;
using vantrel::finder_extension::testing::FileManagerModuleHost;

void switchWindowsModeOn(platform::LinuxFileManager& files)
{
    // The store takes a shared file manager, while the caller's lives on its stack, so the store
    // gets one of its own; the caller's only resolves the path.
    auto shared = std::make_shared<platform::LinuxFileManager>();
    auto config = vantrel::core::VantrelConfig::defaults();
    config.windowsMode = true;
    vantrel::core::FileConfigStore(vantrel::core::AppGroupConfig::configURL(files), shared).save(config);
}

void NautilusSelectionMenu(benchmark::State& state)
{
    vantrel::core::testing::FinderTestFolder folder;
    platform::LinuxFileManager files;
    switchWindowsModeOn(files);
    const auto note = folder.file("docs/note.txt");
    // The cut file differs from the selected note, so the menu is requested for a file that is not
    // itself in the cut set.
    FinderCutSetFile(FinderCutSetFile::defaultLocation(files), files).store({{folder.file("other/cut.txt")}, {}});
    FileManagerModuleHost host(FileManagerModuleHost::FileManager::nautilus, testing::builtNautilusModule());
    for (auto _ : state) {
        auto menu = host.selectionMenu({note});
        // A shorter menu means that the setup did not take effect; the run is then reported as an
        // error rather than as a misleadingly fast time.
        if (menu.size() < 5)
            state.SkipWithError("the menu is not the full one");
        benchmark::DoNotOptimize(menu);
    }
}
BENCHMARK(NautilusSelectionMenu)->Unit(benchmark::kMicrosecond);

void PasteMoveThousandSmallFiles(benchmark::State& state)
{
    constexpr int count = 1000;
    vantrel::core::testing::FinderTestFolder folder;
    platform::LinuxFileManager files;
    platform::SimFileReveal reveal;
    platform::SimAlertPresenter alerts;
    const platform::ScopedLogCapture log;
    // The reveal and the alerts are simulated, and the clock always returns the same default time,
    // so the paste opens no real window or dialog.
    FinderFileActions actions(FinderCutSetFile(FinderCutSetFile::defaultLocation(files), files),
                              {files, reveal, alerts, [] { return platform::WallTime{}; }});
    int round = 0;
    for (auto _ : state) {
        // Making the 1,000 files and cutting them happens with the clock stopped; only the paste
        // is timed.
        state.PauseTiming();
        // A paste empties its source, so each round needs a new pair: source0 and target0, then
        // source1 and target1.
        const auto source = folder.folder("source" + std::to_string(round));
        const auto target = folder.folder("target" + std::to_string(round));
        ++round;
        std::vector<fs::path> cut;
        // The file helper is given a path relative to the test root, hence the conversion: the
        // first file of round 0 is source0/file0.
        for (int index = 0; index < count; ++index)
            cut.push_back(folder.file(source.lexically_relative(folder.root()) / ("file" + std::to_string(index)),
                                      "small"));
        actions.cut(cut);
        state.ResumeTiming();
        actions.paste(target);
        state.PauseTiming();
        // Checked with the clock stopped, so that walking the target is not charged to the paste.
        // Both a wrong count and a shown alert fail the run.
        if (std::distance(fs::directory_iterator(target), fs::directory_iterator()) != count || !alerts.shown().empty())
            state.SkipWithError("not every file moved");
        state.ResumeTiming();
    }
}
// The count is fixed because the untimed setup is large: five rounds already create 5,000 files,
// and a count chosen by the library from the timed part alone could create many more.
BENCHMARK(PasteMoveThousandSmallFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
