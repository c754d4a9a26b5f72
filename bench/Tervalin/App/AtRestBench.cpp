// SPDX-License-Identifier: GPL-3.0-or-later
// What Tervalin costs while nothing happens: the built application and both
// agents on a virtual display with openbox, a tray and a session bus, in a temporary
// program folder and home, Windows mode on and the taskbar strip shown, two
// idle xterms, no window of ours open. Once the strip shows both terminals
// and the session has settled, it counts for 30 s (`--seconds=N` for
// another span), per program and per thread:
// - wake-ups: the voluntary and involuntary context switches of the thread
//   (/proc/<pid>/task/<tid>/status), per second;
// - processor time: user and system time of the thread
//   (/proc/<pid>/task/<tid>/stat), in ms per second, and the time it ran as
//   the scheduler counts it (/proc/<pid>/task/<tid>/schedstat). The first
//   comes in clock ticks of 10 ms, charged to whichever thread runs when a
//   tick falls: for threads that run a few short moments a second it is
//   coarse (a count of ticks over the span); the second is exact.
// An idle xterm beside them is the floor, and the X server's figures show
// how much the programs ask of it. A report, never a gate: on a busy machine
// the wake-ups stay what they are, while processor time grows with the load.

#include "Support/AppInstallation.h"
#include "X11Session.h"

#include "Platform/Foundation/ProgramFolder/ProgramFolder.h"
#include "Platform/Launch/linux/ProgramProcesses.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using tervalin::app::testing::AppInstallation;
using Clock = std::chrono::steady_clock;

int measuredSeconds = 30;
// How long the session is left alone after the strip shows both terminals,
// before counting starts: start-up work (the launcher's catalogue, the first
// thumbnails, the agents' first probes) is over by then.
constexpr auto settling = 10s;

// One thread's counters at one moment.
struct ThreadCounters {
    std::string name;
    long long voluntary = 0;
    long long involuntary = 0;
    long long ticks = 0;
    long long ranNanoseconds = 0;
};

std::string firstLine(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::optional<ThreadCounters> readThread(const std::filesystem::path& task)
{
    ThreadCounters counters;
    counters.name = firstLine(task / "comm");
    std::ifstream status(task / "status");
    if (!status)
        return std::nullopt;
    constexpr std::string_view voluntary = "voluntary_ctxt_switches:";
    constexpr std::string_view involuntary = "nonvoluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(voluntary))
            counters.voluntary = std::stoll(line.substr(voluntary.size()));
        else if (line.starts_with(involuntary))
            counters.involuntary = std::stoll(line.substr(involuntary.size()));
    }
    // The name in parentheses may hold spaces; the fields after it do not.
    const std::string stat = firstLine(task / "stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;)
        values.push_back(value);
    // utime and stime are the 14th and 15th fields; the state, the 3rd,
    // comes first here.
    if (values.size() < 13)
        return std::nullopt;
    counters.ticks = std::stoll(values[11]) + std::stoll(values[12]);
    // Time on a processor, time waiting for one, slices run.
    std::istringstream schedule(firstLine(task / "schedstat"));
    schedule >> counters.ranNanoseconds;
    return counters;
}

std::map<pid_t, ThreadCounters> readProcess(pid_t pid)
{
    std::map<pid_t, ThreadCounters> threads;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        const auto tid = static_cast<pid_t>(std::stol(entry.path().filename().string()));
        if (auto counters = readThread(entry.path()))
            threads.emplace(tid, std::move(*counters));
    }
    return threads;
}

struct Program {
    std::string name;
    // Its counters' names begin so.
    std::string key;
    pid_t pid = -1;
    std::map<pid_t, ThreadCounters> before{};
    std::map<pid_t, ThreadCounters> after{};
};

struct ThreadFigures {
    std::string name;
    pid_t tid = 0;
    // Voluntary and involuntary switches; the second grow with the
    // machine's load (a thread that had to give way to another), the first
    // are the thread waking up by itself.
    double wakeUps = 0;
    double voluntary = 0;
    double milliseconds = 0;
    double ranMilliseconds = 0;
};

// Threads present at the end count from 0 when they came meanwhile; those
// that ended meanwhile are left out (their counts are gone with them).
std::vector<ThreadFigures> figuresOf(const Program& program, double seconds)
{
    const double tickMilliseconds = 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::vector<ThreadFigures> figures;
    for (const auto& [tid, end] : program.after) {
        const auto found = program.before.find(tid);
        const ThreadCounters start = found != program.before.end() ? found->second : ThreadCounters{};
        const long long voluntary = end.voluntary - start.voluntary;
        const long long involuntary = end.involuntary - start.involuntary;
        const long long ticks = end.ticks - start.ticks;
        const long long ran = end.ranNanoseconds - start.ranNanoseconds;
        figures.push_back({end.name, tid, static_cast<double>(voluntary + involuntary) / seconds,
                           static_cast<double>(voluntary) / seconds,
                           static_cast<double>(ticks) * tickMilliseconds / seconds,
                           static_cast<double>(ran) / 1e6 / seconds});
    }
    std::sort(figures.begin(), figures.end(),
              [](const ThreadFigures& a, const ThreadFigures& b) { return a.wakeUps > b.wakeUps; });
    return figures;
}

std::string loadAverage() { return firstLine("/proc/loadavg"); }

// The strip groups the terminals under their application's name.
bool stripShowsTheTerminals(const vantrel::ipc::testing::ChildProcess& application)
{
    const auto lines = application.errorLines();
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        const auto at = line.find("Taskbar strip");
        return at != std::string::npos && line.find("\"XTerm\"", at) != std::string::npos;
    });
}

void EverythingAtRest(benchmark::State& state)
{
    // A session bus, as every desktop session has.
    tervalin::testing::X11Session session(tervalin::testing::X11SessionOptions{.sessionBus = true});
    session.startClient({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
                         "--SetDockType", "true"});
    auto& idleTerminal = session.startClient({"xterm", "-title", "idle terminal"}, {}, "xterm-1");
    auto& otherTerminal = session.startClient({"xterm", "-title", "idle terminal"}, {}, "xterm-2");
    if (!session.waitForClient("trayer") || !tervalin::testing::eventually([&] {
            return !session.state().shownClientsOf(idleTerminal.pid()).empty() &&
                   !session.state().shownClientsOf(otherTerminal.pid()).empty();
        }, 30s)) {
        state.SkipWithError("the tray or the terminals did not start");
        return;
    }

    AppInstallation installation(AppInstallation::Programs{APPLICATION_PATH, INPUT_AGENT_PATH, WINDOW_AGENT_PROGRAM});
    vantrel::core::VantrelConfig config;
    config.onboarding.completed = true;
    config.windowsMode = true;
    config.taskbar.enabled = true;
    config.taskbar.pinned = {};
    installation.writeConfig(config);
    auto environment = session.environment();
    environment["TERVALIN_DESKTOP"] = "x11";
    // Started as the session starts it: no window opens while the tray is
    // there.
    auto& application = installation.startApplication(environment, {"--background"});
    // The strip's windows come from the window agent; the input agent says
    // when its grabs are in place.
    if (!tervalin::testing::eventually([&] { return stripShowsTheTerminals(application); }, 60s) ||
        !tervalin::testing::eventually([&] { return installation.heldBackChords() > 0; }, 60s)) {
        std::fprintf(stderr, "%s\n%s\n", tervalin::app::testing::applicationErrors(&application).c_str(),
                     installation.agentLogs().c_str());
        state.SkipWithError("the strip never showed the terminals, or the input agent never took its keys");
        return;
    }
    std::this_thread::sleep_for(settling);

    const auto folder = installation.installation().programFolder();
    auto processOf = [&](std::string_view program) {
        const auto found = platform::processesRunningProgram(folder / std::string(program));
        return found.empty() ? pid_t(-1) : found.front().pid;
    };
    std::vector<Program> programs{
        {"application", "application", application.pid()},
        {"window agent", "window_agent", processOf(platform::ProgramFolder::windowAgent)},
        {"input agent", "input_agent", processOf(platform::ProgramFolder::inputAgent)},
        {"idle xterm (floor)", "xterm", idleTerminal.pid()},
        {"X server", "x_server", session.serverProcess()},
    };
    for (const auto& program : programs) {
        if (program.pid <= 0) {
            state.SkipWithError(("no process of the " + program.name).c_str());
            return;
        }
    }

    const std::string loadBefore = loadAverage();
    double seconds = 0;
    for (auto _ : state) {
        for (auto& program : programs)
            program.before = readProcess(program.pid);
        const auto started = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(measuredSeconds));
        for (auto& program : programs)
            program.after = readProcess(program.pid);
        seconds = std::chrono::duration<double>(Clock::now() - started).count();
    }

    std::printf("\nAt rest for %.1f s; load average before: %s; after: %s\n", seconds, loadBefore.c_str(),
                loadAverage().c_str());
    std::printf("%-20s %-18s %8s %11s %10s %9s %9s\n", "program", "thread", "tid", "wake-ups/s", "voluntary",
                "CPU ms/s", "ran ms/s");
    for (const auto& program : programs) {
        double wakeUps = 0;
        double voluntary = 0;
        double milliseconds = 0;
        double ran = 0;
        for (const auto& thread : figuresOf(program, seconds)) {
            wakeUps += thread.wakeUps;
            voluntary += thread.voluntary;
            milliseconds += thread.milliseconds;
            ran += thread.ranMilliseconds;
            if (thread.wakeUps >= 0.05 || thread.milliseconds > 0)
                std::printf("%-20s %-18s %8d %11.2f %10.2f %9.2f %9.2f\n", program.name.c_str(), thread.name.c_str(),
                            thread.tid, thread.wakeUps, thread.voluntary, thread.milliseconds, thread.ranMilliseconds);
        }
        std::printf("%-20s %-18s %8s %11.2f %10.2f %9.2f %9.2f\n\n", program.name.c_str(), "(all threads)", "",
                    wakeUps, voluntary, milliseconds, ran);
        state.counters[program.key + "_wakeups_per_s"] = wakeUps;
        state.counters[program.key + "_voluntary_per_s"] = voluntary;
        state.counters[program.key + "_cpu_ms_per_s"] = milliseconds;
        state.counters[program.key + "_ran_ms_per_s"] = ran;
    }
    std::fflush(stdout);
}
BENCHMARK(EverythingAtRest)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    for (int at = 1; at < argc; ++at) {
        if (std::strncmp(argv[at], "--seconds=", 10) == 0)
            measuredSeconds = std::max(1, std::atoi(argv[at] + 10));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
