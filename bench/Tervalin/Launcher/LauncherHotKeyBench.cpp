// SPDX-License-Identifier: GPL-3.0-or-later
// From the launcher's hot key to its panel shown and focused: the built
// application and both agents on a virtual display with openbox, Windows
// mode on. Each run taps Super alone through XTest and waits, on the
// benchmark's own X connection, for the panel window's MapNotify and FocusIn
// events; then Super again closes it. Reports the median, 90th percentile
// and worst of 20 showings after the first (the panel is built ahead, 0.8 s
// after the start, so the first finds it ready as well). The panel keeps its
// window between showings, so it is looked up once: a search of the
// window tree on every look would cost more than the showing it measures.

#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "X11Session.h"

#include "Platform/X11/X11Connection.h"

#include "bench/Support/Latencies.h"

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tervalin::app::testing::AppInstallation;
using Clock = std::chrono::steady_clock;

constexpr int runs = 20;

void HotKeyToTheFocusedPanel(benchmark::State& state)
{
    tervalin::testing::X11Session session;
    AppInstallation installation(AppInstallation::Programs{APPLICATION_PATH, INPUT_AGENT_PATH, WINDOW_AGENT_PROGRAM});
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
    const auto panel = tervalin::app::testing::viewableWindowTitled(session, "Tervalin Launcher");
    if (!panel) {
        state.SkipWithError("no launcher window");
        return;
    }
    // The benchmark's own connection hears the panel window mapped and
    // focused.
    const auto own = platform::X11Connection::open(session.display());
    xcb_connection_t* connection = own->get();
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(connection, *panel, XCB_CW_EVENT_MASK, &mask);
    own->sync();
    const auto drain = [&] {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            std::free(event);
    };
    // Waits until the panel has been mapped and has the focus.
    const auto mappedAndFocused = [&](std::chrono::milliseconds limit) {
        bool mapped = false;
        bool focused = false;
        const auto deadline = Clock::now() + limit;
        while (!(mapped && focused)) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection);
            if (event == nullptr) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0 || xcb_connection_has_error(connection))
                    return false;
                pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
                ::poll(&descriptor, 1, static_cast<int>(left.count()));
                continue;
            }
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && reinterpret_cast<xcb_map_notify_event_t*>(event)->window == *panel)
                mapped = true;
            if (type == XCB_FOCUS_IN) {
                const auto* focus = reinterpret_cast<xcb_focus_in_event_t*>(event);
                focused = focused || (focus->event == *panel && focus->detail != XCB_NOTIFY_DETAIL_POINTER);
            }
            std::free(event);
        }
        return true;
    };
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
            own->sync();
            drain();
            const auto pressed = Clock::now();
            session.input().tap(XKB_KEY_Super_L);
            session.input().sync();
            if (!mappedAndFocused(10s)) {
                state.SkipWithError("the launcher did not open");
                return;
            }
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
            if (!tervalin::testing::eventually(panelActive, 10s)) {
                state.SkipWithError("the launcher is not the active window");
                return;
            }
        }
    }
    state.counters["median_ms"] = tervalin::bench::percentileOf(milliseconds, 0.5);
    state.counters["p90_ms"] = tervalin::bench::percentileOf(milliseconds, 0.9);
    state.counters["max_ms"] = *std::max_element(milliseconds.begin(), milliseconds.end());
}
BENCHMARK(HotKeyToTheFocusedPanel)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
