// From a window opening in the X server to its button on the strip: the
// built application and both agents on a virtual display with openbox, in a
// temporary bundle and home, Windows mode on. Each run opens a window of a
// new program and waits until the strip says it shows it; the strip asks for
// the window list once a second, so the goal is under 1.0 s. Reports the
// median of 10.

#include "Support/AppInstallation.h"
#include "X11Session.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::app::testing::AppInstallation;
using Clock = std::chrono::steady_clock;

constexpr int runs = 10;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.size() % 2 == 1 ? values[values.size() / 2]
                                  : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
}

bool stripShows(vantrel::ipc::testing::ChildProcess& application, const std::string& name)
{
    for (const std::string& line : application.errorLines()) {
        if (line.find("Taskbar strip") != std::string::npos && line.find("\"" + name + "\"") != std::string::npos)
            return true;
    }
    return false;
}

void WindowOpenedToItsButtonOnTheStrip(benchmark::State& state)
{
    tervalin::testing::X11Session session;
    AppInstallation installation(AppInstallation::Programs{
        APPLICATION_PATH, INPUT_AGENT_PATH, WINDOW_AGENT_PROGRAM,
        fs::path(TERVALIN_BUNDLE_DIR) / "Contents/Library/LaunchAgents"});
    vantrel::core::VantrelConfig config;
    config.onboarding.completed = true;
    config.windowsMode = true;
    config.taskbar.pinned = {};
    installation.writeConfig(config);
    auto environment = session.environment();
    environment["TERVALIN_DESKTOP"] = "x11";
    auto& application = installation.startApplication(environment);
    if (!application.waitForErrorLine("Agent health record: window-agent", 30s)) {
        state.SkipWithError("the window agent never answered");
        return;
    }

    std::vector<double> milliseconds;
    for (auto _ : state) {
        for (int run = 0; run < runs; ++run) {
            const std::string name = "Probe" + std::to_string(run);
            // Each run would otherwise begin just after the strip's last
            // poll: the openings are spread over the poll's second instead.
            std::this_thread::sleep_for(std::chrono::milliseconds(100 * run));
            session.startWindowClient({"--class", name, "--window-title", name, "--size", "200x150"}, name);
            if (!session.waitForClient(name, 10s)) {
                state.SkipWithError("the window did not open");
                return;
            }
            const auto opened = Clock::now();
            if (!tervalin::testing::eventually([&] { return stripShows(application, name); }, 10s)) {
                state.SkipWithError("the strip never showed the window");
                return;
            }
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - opened).count());
        }
    }
    state.counters["median_ms"] = median(milliseconds);
    state.counters["min_ms"] = *std::min_element(milliseconds.begin(), milliseconds.end());
    state.counters["max_ms"] = *std::max_element(milliseconds.begin(), milliseconds.end());
}
BENCHMARK(WindowOpenedToItsButtonOnTheStrip)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
