// SPDX-License-Identifier: GPL-3.0-or-later
// The longest piece of work each program's main thread ran while it came
// up: the built application and both agents on a virtual display with
// openbox and a tray, in a temporary program folder and home, started the
// ways a user meets them: with its settings window, in the background as the
// session starts it, into the first-run wizard, and with Windows mode on and
// a taskbar strip on each of two monitors scaled twice. A test build's
// programs report every piece of work over a few milliseconds to a file of
// the run (platform::mainThreadReportMillisecondsVariable); once the start
// has settled (the window shown, the agents answering, the strips up, then
// a few seconds more, which the delayed steps of the start fall into) each
// program's longest piece is read from it, by its time on a processor ("ms
// on one", which a loaded machine changes least) and by the time it held
// the thread. `--runs=N` runs each start N times (5 by default); `--dump`
// prints every piece each run reported; `--application=PATH` starts another
// build of the application beside this build's agents (an earlier one, to
// compare). A report, never a gate.

#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "DisplayArrangements.h"
#include "X11Session.h"

#include "Platform/Foundation/Scheduler/MainThreadWatch.h"
#include "Platform/Foundation/Scheduler/linux/MainThreadWatching.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tervalin::app::testing::AppInstallation;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;
using Clock = std::chrono::steady_clock;

int runs = 5;
// `--dump`: every reported piece of each run as well.
bool dumpEveryPiece = false;
std::filesystem::path applicationProgram = APPLICATION_PATH;
// Reported work is at least this long; shorter pieces count as this.
constexpr int reportMilliseconds = 5;
// After the start's visible steps, long enough for its delayed ones: the
// runtime's start a second after the window, the launcher's warm-up after
// that, the agents' first probes.
constexpr auto settling = 5s;

const std::vector<std::pair<std::string, std::string>> programs{
    {"application", "com.caldremon.tervalin.app"},
    {"input agent", "com.caldremon.tervalin.input-agent"},
    {"window agent", "com.caldremon.tervalin.window-agent"},
};

struct Start {
    const char* name;
    tervalin::testing::DisplayArrangement display;
    // No configuration: the first-run wizard.
    bool firstRun = false;
    bool windowsMode = false;
    bool background = false;
    // Whether a settings window shows, and whether the agents start.
    bool window = true;
    bool agents = true;
};

const std::vector<tervalin::testing::X11Rect> oneMonitor{{0, 0, 1280, 800}};

std::vector<Start> starts()
{
    return {
        {"settings window", {"one", oneMonitor, 0}},
        {"background", {"one", oneMonitor, 0}, false, true, true, false},
        {"first-run wizard", {"one", oneMonitor, 0}, true, false, false, true, false},
        {"Windows mode, two monitors scaled", {"two", tervalin::testing::shortThenPrimary, 1, 2}, false, true},
    };
}

// One program's longest piece of one run: by processor time and by the
// time the thread was held.
struct Longest {
    long long onCPU = 0;
    std::string onCPUWork;
    long long stalled = 0;
    std::string stalledWork;
};

std::string workOf(const std::string& line)
{
    const auto at = line.find(") in ");
    return at == std::string::npos ? line : line.substr(at + 5);
}

std::map<std::string, Longest> longestIn(const std::filesystem::path& file)
{
    std::map<std::string, Longest> longest;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(": ");
        const auto onCPU = platform::onCPUMillisecondsIn(line);
        const auto stalled = platform::stalledMillisecondsIn(line);
        if (colon == std::string::npos || !onCPU || !stalled)
            continue;
        Longest& program = longest[line.substr(0, colon)];
        if (*onCPU > program.onCPU) {
            program.onCPU = *onCPU;
            program.onCPUWork = workOf(line);
        }
        if (*stalled > program.stalled) {
            program.stalled = *stalled;
            program.stalledWork = workOf(line);
        }
    }
    return longest;
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string line;
    std::getline(in, line);
    return line;
}

std::size_t taskbarStrips(const X11Session& session)
{
    std::size_t count = 0;
    for (const xcb_window_t window : session.state().clientList())
        count += session.state().title(window) == "Tervalin Taskbar" ? 1 : 0;
    return count;
}

// One start in a fresh home; the longest pieces of each program, or none
// when the start never settled.
std::optional<std::map<std::string, Longest>> runOnce(X11Session& session, const Start& start,
                                                      std::optional<double>& windowMilliseconds)
{
    AppInstallation installation(AppInstallation::Programs{applicationProgram, INPUT_AGENT_PATH, WINDOW_AGENT_PROGRAM});
    if (start.firstRun) {
        std::filesystem::remove(installation.configFolder() / "config.json");
    } else {
        vantrel::core::VantrelConfig config;
        config.onboarding.completed = true;
        config.windowsMode = start.windowsMode;
        config.taskbar.displayMode = vantrel::core::TaskbarDisplayMode::everyDisplay;
        installation.writeConfig(config);
    }
    static int count = 0;
    const std::filesystem::path stalls = session.directory() / ("start-tasks-" + std::to_string(++count) + ".log");
    auto environment = session.environment();
    for (const auto& [name, value] : start.display.environment())
        environment[name] = value;
    // The agents inherit both from the application that starts them.
    environment[std::string(platform::mainThreadStallFileVariable)] = stalls.string();
    environment[std::string(platform::mainThreadReportMillisecondsVariable)] = std::to_string(reportMilliseconds);
    const auto started = Clock::now();
    auto& application =
        installation.startApplication(environment, start.background ? std::vector<std::string>{"--background"}
                                                                     : std::vector<std::string>{});
    if (start.window) {
        if (!eventually([&] { return tervalin::app::testing::viewableWindowTitled(session, "Tervalin").has_value(); },
                        60s))
            return std::nullopt;
        windowMilliseconds = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    }
    // The dashboard's health view says when each agent answers; without a
    // window the input agent does, holding Windows mode's keys once the
    // window agent answers it.
    const bool settled =
        application.waitForErrorLine("Tervalin runtime starting", 60s)
        && (!start.agents
            || (start.window ? tervalin::app::testing::waitForAgentHealth(application, "input-agent", 60s)
                                   && tervalin::app::testing::waitForAgentHealth(application, "window-agent", 60s)
                             : eventually([&] { return installation.heldBackChords() > 0; }, 60s)))
        && (!start.windowsMode
            || eventually([&] { return taskbarStrips(session) == start.display.monitors.size(); }, 60s));
    if (!settled) {
        std::fprintf(stderr, "%s\n%s\n", tervalin::app::testing::applicationErrors(&application).c_str(),
                     installation.agentLogs().c_str());
        return std::nullopt;
    }
    std::this_thread::sleep_for(settling);
    if (dumpEveryPiece)
        std::printf("%s, one run:\n%s\n", start.name, X11Session::readText(stalls).c_str());
    auto longest = longestIn(stalls);
    installation.stopApplication();
    return longest;
}

long long median(std::vector<long long> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void LongestMainThreadTaskOfTheStart(benchmark::State& state, const Start& start)
{
    X11Session session(start.display.sessionOptions());
    tervalin::app::testing::startTray(session);
    if (!session.waitForClient("trayer")) {
        state.SkipWithError("the tray did not start");
        return;
    }
    const std::string loadBefore = loadAverage();
    std::map<std::string, std::vector<Longest>> perProgram;
    std::vector<double> windows;
    for (auto _ : state) {
        for (int run = 0; run < runs; ++run) {
            std::optional<double> window;
            const auto longest = runOnce(session, start, window);
            if (!longest) {
                state.SkipWithError("the start never settled");
                return;
            }
            for (const auto& [name, subsystem] : programs) {
                const auto found = longest->find(subsystem);
                perProgram[name].push_back(found != longest->end() ? found->second : Longest{});
            }
            if (window)
                windows.push_back(*window);
        }
    }
    std::printf("\n%s, %d runs; load average before: %s; after: %s\n", start.name, runs, loadBefore.c_str(),
                loadAverage().c_str());
    for (const auto& [name, subsystem] : programs) {
        if (!start.agents && name != "application")
            continue;
        std::vector<long long> onCPU;
        std::vector<long long> stalled;
        for (const Longest& longest : perProgram[name]) {
            onCPU.push_back(longest.onCPU);
            stalled.push_back(longest.stalled);
        }
        const auto worst = std::max_element(perProgram[name].begin(), perProgram[name].end(),
                                            [](const Longest& a, const Longest& b) { return a.onCPU < b.onCPU; });
        std::printf("  %-13s longest on a CPU: median %lld ms, most %lld ms (in %s); held the thread: median %lld "
                    "ms, most %lld ms\n",
                    name.c_str(), median(onCPU), worst->onCPU,
                    worst->onCPUWork.empty() ? "nothing over the report limit" : worst->onCPUWork.c_str(),
                    median(stalled), *std::max_element(stalled.begin(), stalled.end()));
        state.counters[name + " on CPU median ms"] = static_cast<double>(median(onCPU));
        state.counters[name + " on CPU most ms"] = static_cast<double>(worst->onCPU);
    }
    if (!windows.empty()) {
        std::sort(windows.begin(), windows.end());
        std::printf("  the window showed after a median %.0f ms\n", windows[windows.size() / 2]);
        state.counters["window shown median ms"] = windows[windows.size() / 2];
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    for (int at = 1; at < argc; ++at) {
        if (std::strncmp(argv[at], "--runs=", 7) == 0)
            runs = std::max(1, std::atoi(argv[at] + 7));
        else if (std::strcmp(argv[at], "--dump") == 0)
            dumpEveryPiece = true;
        else if (std::strncmp(argv[at], "--application=", 14) == 0)
            applicationProgram = argv[at] + 14;
    }
    for (const Start& start : starts())
        benchmark::RegisterBenchmark(start.name, LongestMainThreadTaskOfTheStart, start)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
