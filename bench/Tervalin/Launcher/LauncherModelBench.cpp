// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's model on the main queue: the catalogue filter per
// keystroke over 2,000 entries, a scan of 2,000 desktop entries with its
// publication, and the file search's main-queue time per keystroke.

#include "TimedScheduler.h"

#include "tests/Tervalin/Launcher/Support/LauncherWorld.h"

#include "Tervalin/Launcher/LauncherCatalogueScan.h"

#include "Platform/Desktop/linux/DesktopEntryScan.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>

namespace {

using namespace tervalin::app;
using namespace tervalin::app::testing;
using tervalin::bench::percentile;
using tervalin::bench::TimedScheduler;

// Measures the work the launcher's model does for filtering, scanning, publishing and file search.
// TimedLauncher joins a LauncherModel to simulated services and hands it a TimedScheduler wrapped
// around the world's virtual one, so that each piece of main-queue work leaves a reading.
// Benchmarks that need those readings clear them, trigger the work, drive the underlying scheduler
// and then collect them. The scan benchmark needs no model and reads desktop files from a
// temporary folder instead. Results are reported as percentiles in counters, because the time per
// iteration covers many operations or untimed setup.
constexpr int entryCount = 2000;

// The accented words put non-ASCII text in the catalogue; "Straße" is the counterpart of the query
// "STRASSE" used by the filter benchmark.
const std::vector<std::string>& words()
{
    static const std::vector<std::string> list{
        "Mozilla", "Firefox", "Text", "Editor", "Image", "Viewer", "Office", "Writer", "Calc", "Terminal", "Music",
        "Player", "Video", "Mail", "Chat", "Maps", "Photo", "Studio", "Code", "Notes", "Files", "Calendar", "Weather",
        "Clock", "Screen", "Recorder", "Disk", "Usage", "Archive", "Manager", "Straße", "Ångström", "Café"};
    return list;
}

// A name of two or three words, the same for the same index every run.
std::string entryName(int index)
{
    // Seeding from the index makes a name independent of which names were asked for before it, so
    // the installed applications and the desktop files agree.
    std::mt19937 random(static_cast<unsigned>(index));
    const auto& list = words();
    std::string name = list[random() % list.size()] + " " + list[random() % list.size()];
    if (index % 3 == 0)
        name += " " + list[random() % list.size()];
    // The number at the end keeps names distinct even when the same words are drawn: index 6 gets
    // three words and "6", index 7 two words and "7".
    return name + " " + std::to_string(index);
}

// The launcher's world with 2,000 applications in its catalogue and its
// main queue timed.
struct TimedLauncher {
    // Applications are installed before the refresh, and the scheduler is then run until idle, so
    // the catalogue is filled before a benchmark starts its loop.
    TimedLauncher()
    {
        for (int index = 0; index < entryCount; ++index)
            applications.install("org.example.app" + std::to_string(index), entryName(index),
                                 "/usr/share/applications/org.example.app" + std::to_string(index) + ".desktop");
        model = app.makeModel();
        launcherModel = std::make_unique<LauncherModel>(
            *model, LauncherServices{timed, applications, launcher, opener, fileSearch, power, "/home/user/Trash"});
        launcherModel->catalogue().refreshLauncherApps();
        app.scheduler.runUntilIdle();
    }
    // The launcher model was built on the settings model, so it has to go first; both go while the
    // schedulers and services they were given still exist.
    ~TimedLauncher()
    {
        launcherModel.reset();
        model.reset();
    }

    AppWorld app;
    // Wraps the scheduler of the world above and so must be declared after it. The launcher is
    // given this one, while benchmarks advance time on the wrapped one.
    TimedScheduler timed{app.scheduler};
    platform::SimApplicationLookup applications;
    RecordingApplicationLauncher launcher;
    platform::SimDefaultHandlerOpener opener;
    platform::SimFileSearch fileSearch;
    std::shared_ptr<platform::SimPower> power = std::make_shared<platform::SimPower>();
    std::unique_ptr<VantrelSettingsModel> model;
    std::unique_ptr<LauncherModel> launcherModel;
};

void BM_FilterPerKeystroke(benchmark::State& state)
{
    TimedLauncher world;
    const std::vector<std::string> typed{"mozilla firefox", "STRASSE", "text editor", "zz"};
    std::vector<double> keystrokes;
    std::size_t matches = 0;
    for (auto _ : state) {
        for (const std::string& text : typed) {
            // Each prefix stands for one keystroke: the four texts have 15, 7, 11 and 2
            // characters, so an iteration gives 35 readings and the 50 iterations give 1,750.
            for (std::size_t length = 1; length <= text.size(); ++length) {
                const auto start = std::chrono::steady_clock::now();
                const auto found = world.launcherModel->catalogue().filteredLauncherApps(text.substr(0, length));
                keystrokes.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
                // Summing the sizes keeps the results in use, and it happens after the reading is
                // taken.
                matches += found.size();
            }
        }
    }
    benchmark::DoNotOptimize(matches);
    state.counters["entries"] = static_cast<double>(world.model->launcherApps.get().size());
    state.counters["median_us"] = percentile(keystrokes, 0.5);
    state.counters["p99_us"] = percentile(keystrokes, 0.99);
}
BENCHMARK(BM_FilterPerKeystroke)->Unit(benchmark::kMillisecond)->Iterations(50);

// 2,000 desktop entries in a folder of their own, written once.
const std::filesystem::path& fixtureEntries()
{
    // The static initialiser writes the files on the first call only; later calls return the same
    // folder.
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tervalin-launcher-bench-XXXXXX").string();
        const std::filesystem::path root = ::mkdtemp(pattern.data());
        const std::filesystem::path applications = root / "applications";
        std::filesystem::create_directories(applications);
        // Each stream is a temporary, closed at the end of its statement, so the file is complete
        // before a scan can read it. Every tenth entry has NoDisplay set, 200 of the 2,000.
        for (int index = 0; index < entryCount; ++index)
            std::ofstream(applications / ("org.example.app" + std::to_string(index) + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=" << entryName(index) << "\nExec=true %U\nIcon=app"
                << index << "\nCategories=Utility;\n" << (index % 10 == 0 ? "NoDisplay=true\n" : "");
        return applications;
    }();
    return folder;
}

void BM_ScanOf2000Entries(benchmark::State& state)
{
    platform::DesktopEntryScan scan;
    // Replaces the folder list, so entries installed on the machine do not affect the figures. The
    // files are also written here, before timing starts.
    scan.applicationFolders = {fixtureEntries()};
    std::vector<double> readings;
    std::vector<double> catalogue;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const platform::DesktopEntrySnapshot snapshot = scan.read();
        // This one time point ends the file reading and starts the catalogue building, so the two
        // counters split the iteration without a gap.
        const auto read = std::chrono::steady_clock::now();
        const LauncherCatalogueScan built = LauncherCatalogueScan::read(snapshot, "/home/user/Trash");
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(built.records.size());
        readings.push_back(std::chrono::duration<double, std::milli>(read - start).count());
        catalogue.push_back(std::chrono::duration<double, std::milli>(end - read).count());
    }
    state.counters["read_entries_ms"] = percentile(readings, 0.5);
    state.counters["build_catalogue_ms"] = percentile(catalogue, 0.5);
}
BENCHMARK(BM_ScanOf2000Entries)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CataloguePublishOnTheMainQueue(benchmark::State& state)
{
    TimedLauncher world;
    std::vector<double> publishes;
    std::vector<double> publishCpu;
    for (auto _ : state) {
        // A changed catalogue each time, so that it is published.
        world.applications.install("org.example.new" + std::to_string(publishes.size()), "New");
        // Cleared after the install and before the scheduler runs, so the readings belong to this
        // refresh alone. The id above uses the number of readings so far, which makes it new each
        // time: "new0", then "new1", up to "new19".
        world.timed.timedMain().clear();
        world.app.scheduler.runUntilIdle();
        // The publication is the longest piece of main-queue work a
        // refresh brings (the notice that starts it only queues it).
        const auto& work = world.timed.timedMain().microseconds;
        // The maximum of an empty list cannot be dereferenced, so an iteration without recorded
        // work counts as zero.
        publishes.push_back(work.empty() ? 0 : *std::max_element(work.begin(), work.end()));
        const auto& cpu = world.timed.timedMain().cpuMicroseconds;
        // The processor maximum is sought separately, so it need not come from the same piece of
        // work as the elapsed maximum.
        publishCpu.push_back(cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end()));
    }
    state.counters["entries"] = static_cast<double>(world.model->launcherApps.get().size());
    state.counters["publish_median_us"] = percentile(publishes, 0.5);
    state.counters["publish_p90_us"] = percentile(publishes, 0.9);
    state.counters["publish_max_us"] = percentile(publishes, 1.0);
    state.counters["publish_cpu_median_us"] = percentile(publishCpu, 0.5);
    state.counters["publish_cpu_max_us"] = percentile(publishCpu, 1.0);
}
BENCHMARK(BM_CataloguePublishOnTheMainQueue)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FileSearchMainQueuePerKeystroke(benchmark::State& state)
{
    TimedLauncher world;
    const std::string text = "quarterly report";
    // Each of the 16 prefixes gets its own scripted answer of 12 files before timing; "q", for
    // example, yields "/home/user/q0" to "/home/user/q11".
    for (std::size_t length = 1; length <= text.size(); ++length) {
        std::vector<platform::FoundFile> found;
        for (int index = 0; index < 12; ++index)
            found.push_back({"/home/user/" + text.substr(0, length) + std::to_string(index), "name", false, "Text"});
        world.fileSearch.script(text.substr(0, length), found);
    }
    std::vector<double> perKeystroke;
    for (auto _ : state) {
        for (std::size_t length = 1; length <= text.size(); ++length) {
            // Drops what the previous keystroke left, so that its work is not added to this one.
            world.timed.timedMain().clear();
            const auto start = std::chrono::steady_clock::now();
            world.launcherModel->fileSearch().searchLauncherFiles(text.substr(0, length));
            // The direct call is timed here, and the queued pieces are added below: a call of 30
            // µs followed by pieces of 5 and 40 µs gives 75 µs. Time spent inside the scheduler
            // itself is left out.
            double total = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            // A pause long enough for the debounce to pass and the answer to
            // land: the most main-queue work one keystroke brings.
            world.app.scheduler.advance(platform::seconds(0.2));
            for (const double work : world.timed.timedMain().microseconds)
                total += work;
            perKeystroke.push_back(total);
        }
    }
    state.counters["median_us"] = percentile(perKeystroke, 0.5);
    state.counters["p99_us"] = percentile(perKeystroke, 0.99);
    // A percentile of 1.0 is the largest reading, here out of 320: 16 prefixes in each of 20
    // iterations.
    state.counters["max_us"] = percentile(perKeystroke, 1.0);
}
BENCHMARK(BM_FileSearchMainQueuePerKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
