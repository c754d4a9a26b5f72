// SPDX-License-Identifier: GPL-3.0-or-later
// The file search's two sources on Linux: the walk of a home of 200,000
// files against its 1.0 s deadline, and a query of the desktop's file index
// (a stand-in endpoint on a private bus holding 10,000 files).

#include "Platform/FileSearch/linux/DesktopFileSearch.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "tests/Support/FakeFileIndex.h"
#include "tests/Support/PrivateSessionBus.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Times DesktopFileSearch from the moment a query is issued until the virtual scheduler has
// nothing left to run. The two walk benchmarks share one large home, built on first use, and
// differ in the deadline they give the search. The index benchmark makes a small home and a
// private bus of its own. All three go through runSearch, which turns the asynchronous answer into
// a return value; elapsed time is taken from real clocks, not the scheduler's virtual one.
constexpr int folderCount = 400;
constexpr int filesPerFolder = 500;

// A home of 200,000 files, 500 to a folder, some folders two levels deep;
// made once, removed at exit.
struct LargeHome {
    LargeHome()
    {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable string and
        // not a temporary path's buffer.
        std::string pattern = (fs::temp_directory_path() / "tervalin-walk-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        for (int folder = 0; folder < folderCount; ++folder) {
            // Twenty consecutive folders share a parent: folder 0 is "Folder 0/Sub 0" and folder
            // 399 is "Folder 19/Sub 399".
            const fs::path place = root / ("Folder " + std::to_string(folder / 20)) / ("Sub " + std::to_string(folder));
            fs::create_directories(place);
            for (int file = 0; file < filesPerFolder; ++file) {
                const std::string name = (place / ("document " + std::to_string(file) + ".txt")).string();
                ::close(::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
            }
        }
    }
    ~LargeHome() { fs::remove_all(root); }
    fs::path root;
};

// The first call pays for creating the files, so callers make it before their timed loop.
const LargeHome& largeHome()
{
    static const LargeHome home;
    return home;
}

// The subscription is held until the scheduler is idle, and the callback writes into a local, so
// neither may outlive this call. If no answer arrives, the result is empty.
std::vector<platform::FoundFile> runSearch(platform::VirtualScheduler& scheduler, platform::FileSearch& search,
                                           const std::string& query)
{
    std::vector<platform::FoundFile> answer;
    platform::Subscription running = search.search({query, 12, {}}, scheduler.mainQueue(),
                                                   [&](std::vector<platform::FoundFile> found) { answer = std::move(found); });
    scheduler.runUntilIdle();
    return answer;
}

void BM_WalkOf200000Files(benchmark::State& state)
{
    const fs::path home = largeHome().root;
    platform::VirtualScheduler scheduler;
    platform::DesktopFileSearch search(scheduler, {home, "", {}, platform::seconds(1.0)});
    double longest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The files are all named "document N.txt", so no match can end the walk early.
        const auto found = runSearch(scheduler, search, "nothing is called this");
        const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        longest = std::max(longest, took);
        benchmark::DoNotOptimize(found.size());
    }
    state.counters["files"] = folderCount * filesPerFolder;
    state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_WalkOf200000Files)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The same walk cut short by a deadline of 50 ms: how far past its
// deadline a walk that cannot finish in time runs.
void BM_WalkPastItsDeadline(benchmark::State& state)
{
    const fs::path home = largeHome().root;
    platform::VirtualScheduler scheduler;
    const platform::Duration deadline = platform::seconds(0.05);
    platform::DesktopFileSearch search(scheduler, {home, "", {}, deadline});
    double overrun = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(runSearch(scheduler, search, "nothing is called this").size());
        const auto took = std::chrono::steady_clock::now() - start;
        // Starting from zero means a search that ends in time counts as no overrun: with the 50 ms
        // deadline, 62 ms gives 12, while 45 ms gives -5 and leaves the maximum alone.
        overrun = std::max(overrun, std::chrono::duration<double, std::milli>(took - deadline).count());
    }
    state.counters["longest_overrun_ms"] = overrun;
}
BENCHMARK(BM_WalkPastItsDeadline)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_IndexQuery(benchmark::State& state)
{
    platform::testing::PrivateSessionBus bus;
    std::string pattern = (fs::temp_directory_path() / "tervalin-index-bench-XXXXXX").string();
    const fs::path home = ::mkdtemp(pattern.data());
    std::vector<platform::testing::FakeFileIndex::Entry> table;
    // Every hundredth row is a "budget" one, 100 in all, and only those get a real file; the other
    // 9,900 names exist in the index table alone.
    for (int index = 0; index < 10000; ++index) {
        const std::string name = (index % 100 == 0 ? "budget " : "note ") + std::to_string(index) + ".txt";
        if (index % 100 == 0)
            ::close(::open((home / name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        // The URI form escapes the space, so "budget 0.txt" ends in "budget%200.txt". GLib
        // allocates the string, hence the g_free once the row is added.
        gchar* url = g_filename_to_uri((home / name).c_str(), nullptr, nullptr);
        table.push_back({name, url});
        g_free(url);
    }
    platform::testing::FakeFileIndex index(bus.address(), table);
    platform::VirtualScheduler scheduler;
    platform::DesktopFileSearch search(scheduler,
                                       {home, bus.address(), {"org.freedesktop.LocalSearch3"}, platform::seconds(1.0)});
    std::size_t found = 0;
    for (auto _ : state)
        found = runSearch(scheduler, search, "budget").size();
    // Holds the count from the last iteration, which shows that the query really returned
    // something.
    state.counters["found"] = static_cast<double>(found);
    fs::remove_all(home);
}
BENCHMARK(BM_IndexQuery)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
