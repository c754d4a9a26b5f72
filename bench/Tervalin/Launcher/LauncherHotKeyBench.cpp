// From the launcher's hot key to its panel shown and focused: the built
// application and both agents on a virtual display with openbox, Windows
// mode on. Each run taps Super alone through XTest and waits, on the
// benchmark's own X connection, until the panel is mapped and is the active
// window; then Super again closes it. Reports the median, 90th percentile
// and worst of 20 showings after the first (the panel is built ahead, 0.8 s
// after the start, so the first finds it ready as well).

#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "X11Session.h"

#include <benchmark/benchmark.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::app::testing::AppInstallation;
using Clock = std::chrono::steady_clock;

constexpr int runs = 20;

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const double rank = fraction * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    const auto above = static_cast<std::size_t>(std::ceil(rank));
    return values[below] + (values[above] - values[below]) * (rank - static_cast<double>(below));
}

void HotKeyToTheFocusedPanel(benchmark::State& state)
{
    tervalin::testing::X11Session session;
    AppInstallation installation(AppInstallation::Programs{APPLICATION_PATH, INPUT_AGENT_PATH, WINDOW_AGENT_PROGRAM,
                                                           fs::path(TERVALIN_BUNDLE_DIR) / "Contents/Library/LaunchAgents"});
    vantrel::core::VantrelConfig config;
    config.onboarding.completed = true;
    config.windowsMode = true;
    installation.writeConfig(config);
    auto& application = installation.startApplication(session.environment());
    if (!tervalin::app::testing::waitForAgentHealth(application, "input-agent", 30s)) {
        state.SkipWithError("the input agent never answered");
        return;
    }
    const auto panelActive = [&] {
        const auto panel = tervalin::app::testing::viewableWindowTitled(session, "Tervalin Launcher");
        return panel && session.state().activeWindow() == panel;
    };
    const auto panelGone = [&] {
        return !tervalin::app::testing::viewableWindowTitled(session, "Tervalin Launcher").has_value();
    };
    // The agent watches the keyboard once a tap opens the launcher.
    if (!tervalin::testing::eventually(
            [&] {
                session.input().tap(XKB_KEY_Super_L);
                session.input().sync();
                return tervalin::testing::eventually(panelActive, 1500ms);
            },
            30s)) {
        state.SkipWithError("the launcher never opened");
        return;
    }
    std::vector<double> milliseconds;
    for (auto _ : state) {
        for (int run = 0; run < runs; ++run) {
            session.input().tap(XKB_KEY_Super_L);
            session.input().sync();
            if (!tervalin::testing::eventually(panelGone, 10s)) {
                state.SkipWithError("the launcher did not close");
                return;
            }
            std::this_thread::sleep_for(300ms);
            const auto pressed = Clock::now();
            session.input().tap(XKB_KEY_Super_L);
            session.input().sync();
            if (!tervalin::testing::eventually(panelActive, 10s)) {
                state.SkipWithError("the launcher did not open");
                return;
            }
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
        }
    }
    state.counters["median_ms"] = percentile(milliseconds, 0.5);
    state.counters["p90_ms"] = percentile(milliseconds, 0.9);
    state.counters["max_ms"] = *std::max_element(milliseconds.begin(), milliseconds.end());
}
BENCHMARK(HotKeyToTheFocusedPanel)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
