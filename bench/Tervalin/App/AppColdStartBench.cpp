// SPDX-License-Identifier: GPL-3.0-or-later
// Cold start of the application on the virtual display: from starting the
// Tervalin program to both agents answering its health probes, with the real
// programs in a temporary program folder and home (onboarding completed, so
// the engine starts), a system tray, and the agents started by the built-in
// launcher. Each run is a fresh installation; reports the median of 10.

#include "Support/AppInstallation.h"
#include "X11Session.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

using namespace std::chrono_literals;
using tervalin::app::testing::AppInstallation;

constexpr int runs = 10;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.size() % 2 == 1 ? values[values.size() / 2]
                                  : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
}

void ColdStartToBothAgentsAnswering(benchmark::State& state)
{
    tervalin::testing::X11Session session;
    session.startClient({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
                         "--SetDockType", "true"});
    if (!session.waitForClient("trayer")) {
        state.SkipWithError("the tray did not start");
        return;
    }
    std::vector<double> milliseconds;
    for (auto _ : state) {
        for (int run = 0; run < runs; ++run) {
            AppInstallation installation(
                AppInstallation::Programs{APPLICATION_PATH, INPUT_AGENT_PATH, WINDOW_AGENT_PROGRAM});
            const auto started = std::chrono::steady_clock::now();
            auto& application = installation.startApplication(session.environment());
            if (!tervalin::app::testing::waitForAgentHealth(application, "input-agent", 30s)
                || !tervalin::app::testing::waitForAgentHealth(application, "window-agent", 30s)) {
                state.SkipWithError("an agent never answered");
                return;
            }
            milliseconds.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        }
    }
    state.counters["median_ms"] = median(milliseconds);
    state.counters["min_ms"] = *std::min_element(milliseconds.begin(), milliseconds.end());
    state.counters["max_ms"] = *std::max_element(milliseconds.begin(), milliseconds.end());
}
BENCHMARK(ColdStartToBothAgentsAnswering)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
