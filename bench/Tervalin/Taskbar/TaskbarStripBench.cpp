// SPDX-License-Identifier: GPL-3.0-or-later
// The strip on a busy desktop: 30 applications running, on the offscreen
// platform. One repaint of the whole strip (its background, buttons, clock
// and cells, as the window system asks for it), and one rebuild after the
// window list changed (the cells brought up to date, laid out and drawn).
// The rebuild with 20 pins and 30 windows reads its names, icons and pins
// from the desktop entries' cache over real entry files, and counts the
// file-system calls the main thread makes meanwhile: there should be none.
#include "FileSystemCalls.h"
#include "Support/TaskbarWorld.h"

#include "Platform/Desktop/linux/DesktopEntryCache.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include "Tervalin/Taskbar/Views/TaskbarAppIcons.h"
#include "Tervalin/Taskbar/Views/TaskbarStripView.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using tervalin::app::TaskbarAppIcons;
using tervalin::app::TaskbarStripView;
using tervalin::app::TaskbarStripViewSources;
using tervalin::app::testing::TaskbarWorld;
using tervalin::app::testing::windowRecord;

constexpr int applications = 30;

std::vector<vantrel::core::VantrelWindowRecord> busyDesktop(std::uint32_t firstWindow)
{
    std::vector<vantrel::core::VantrelWindowRecord> windows;
    for (int app = 0; app < applications; ++app) {
        const auto id = static_cast<std::uint32_t>(app);
        windows.push_back(windowRecord(firstWindow + 2 * id, 1000 + app, "org.example.app" + std::to_string(app),
                                       "App " + std::to_string(app), "Document", false, app == 0));
        if (app % 3 == 0)
            windows.push_back(windowRecord(firstWindow + 2 * id + 1, 1000 + app,
                                           "org.example.app" + std::to_string(app), "App " + std::to_string(app),
                                           "Second"));
    }
    return windows;
}

struct Strip {
    explicit Strip(platform::ApplicationLookup* installed = nullptr,
                   std::vector<std::string> pinned = {}) : world({}, installed)
    {
        world.configure([&](auto& config) {
            config.windowsMode = true;
            config.taskbar.pinned = std::move(pinned);
        });
        world.agentReports(busyDesktop(1));
        world.refresh();
        view = std::make_unique<TaskbarStripView>(
            TaskbarStripViewSources{*world.model, *world.taskbar, world.app.scheduler.mainQueue(), world.app.center,
                                    icons, QImage()},
            tervalin::app::StripPanelActions{[] {}, [] {}}, "1");
        view->resize(1920, 52);
        world.run();
    }

    TaskbarWorld world;
    TaskbarAppIcons icons{QImage(), QImage()};
    std::unique_ptr<TaskbarStripView> view;
};

// 20 pinned applications, 10 of them among 15 running ones with two
// windows each: 30 windows, 25 cells. Every application has a desktop
// entry naming a theme icon.
struct PinnedDesktop {
    PinnedDesktop()
    {
        std::filesystem::create_directories(folder);
        for (int app = 0; app < 25; ++app) {
            const std::string id = "org.example.app" + std::to_string(app);
            std::ofstream(folder / (id + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=App " << app << "\nExec=true\nIcon=example-app-" << app
                << "\n";
            if (app < 10 || app >= 15)
                pinned.push_back(id);
        }
        platform::DesktopEntryCache::Options options;
        options.applicationFolders = {folder};
        options.associationFolders = {folder};
        options.watchFolders = false;
        cache = std::make_unique<platform::DesktopEntryCache>(cacheScheduler, std::move(options));
        cacheScheduler.runUntilIdle();
    }
    ~PinnedDesktop() { std::filesystem::remove_all(folder); }

    static std::vector<vantrel::core::VantrelWindowRecord> windows(std::uint32_t firstWindow)
    {
        std::vector<vantrel::core::VantrelWindowRecord> list;
        for (std::uint32_t app = 0; app < 15; ++app) {
            for (std::uint32_t copy = 0; copy < 2; ++copy)
                list.push_back(windowRecord(firstWindow + 2 * app + copy, static_cast<std::int32_t>(1000 + app),
                                            "org.example.app" + std::to_string(app), "App " + std::to_string(app),
                                            "Document", false, app == 0 && copy == 0));
        }
        return list;
    }

    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tervalin-strip-bench-" + std::to_string(::getpid()));
    std::vector<std::string> pinned;
    platform::VirtualScheduler cacheScheduler;
    std::unique_ptr<platform::DesktopEntryCache> cache;
};

void OneStripRepaintWith30Items(benchmark::State& state)
{
    Strip strip;
    QImage target(1920, 52, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        strip.view->render(&painter);
    }
    state.counters["cells"] = static_cast<double>(strip.view->cells().size());
}
BENCHMARK(OneStripRepaintWith30Items)->Unit(benchmark::kMicrosecond);

void StripRebuildAfterTheWindowListChanged(benchmark::State& state)
{
    Strip strip;
    std::uint32_t first = 1;
    for (auto _ : state) {
        // New window numbers every time, so the list differs and is published.
        first += 1000;
        strip.world.agentReports(busyDesktop(first));
        strip.world.refresh();
    }
}
BENCHMARK(StripRebuildAfterTheWindowListChanged)->Unit(benchmark::kMicrosecond);

void StripRebuildWith20PinsAnd30WindowsReadsNoFile(benchmark::State& state)
{
    PinnedDesktop desktop;
    Strip strip(desktop.cache.get(), desktop.pinned);
    std::uint32_t first = 1;
    const auto rebuild = [&] {
        first += 1000;
        strip.world.agentReports(PinnedDesktop::windows(first));
        strip.world.refresh();
    };
    // A count of nothing means nothing unless a look at a file is counted.
    tervalin::bench::startCountingFileSystemCalls();
    const bool folderThere = std::filesystem::exists(desktop.folder);
    if (tervalin::bench::stopCountingFileSystemCalls() == 0 || !folderThere) {
        state.SkipWithError("file-system calls cannot be counted here");
        return;
    }
    // The first rebuilds load the icons and the fonts, once.
    for (int warmUp = 0; warmUp < 3; ++warmUp)
        rebuild();
    long calls = 0;
    for (auto _ : state) {
        tervalin::bench::startCountingFileSystemCalls();
        rebuild();
        calls += tervalin::bench::stopCountingFileSystemCalls();
    }
    state.counters["cells"] = static_cast<double>(strip.view->cells().size());
    state.counters["file_system_calls"] = static_cast<double>(calls);
}
BENCHMARK(StripRebuildWith20PinsAnd30WindowsReadsNoFile)->Unit(benchmark::kMicrosecond);

} // namespace
