// SPDX-License-Identifier: GPL-3.0-or-later
// From a change in the X server to the strip showing it: the built
// application and both agents on a virtual display with openbox, in a
// temporary program folder and home, Windows mode on. The strip asks for the
// window list as soon as the server says the windows changed (and every
// second in any case). Reports the median, the 90th percentile and the worst of:
// - a window of a new program opening, until the strip shows its button;
// - another window taking the focus, until the strip shows it as active.

#include "Support/AppInstallation.h"
#include "X11Session.h"

#include "bench/Support/Latencies.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include <xcb/xcb.h>

namespace {

using namespace std::chrono_literals;
using tervalin::app::testing::AppInstallation;
using Clock = std::chrono::steady_clock;

constexpr int runs = 20;

// Whether a line the strip logged since line `from` holds `text`.
bool stripSaid(vantrel::ipc::testing::ChildProcess& application, const std::string& text, std::size_t from = 0)
{
    const std::vector<std::string> lines = application.errorLines();
    for (std::size_t index = from; index < lines.size(); ++index) {
        if (lines[index].find("Taskbar strip") != std::string::npos && lines[index].find(text) != std::string::npos)
            return true;
    }
    return false;
}

// The session with the application running and its window agent answering.
struct Running {
    Running()
        : installation(AppInstallation::Programs{APPLICATION_PATH, INPUT_AGENT_PATH, WINDOW_AGENT_PROGRAM})
    {
        vantrel::core::VantrelConfig config;
        config.onboarding.completed = true;
        config.windowsMode = true;
        config.taskbar.pinned = {};
        installation.writeConfig(config);
        auto environment = session.environment();
        environment["TERVALIN_DESKTOP"] = "x11";
        application = &installation.startApplication(environment);
        ready = application->waitForErrorLine("Agent health record: window-agent", 30s);
    }

    bool open(const std::string& name)
    {
        session.startWindowClient({"--class", name, "--window-title", name, "--size", "200x150"}, name);
        return session.waitForClient(name, 10s).has_value();
    }

    tervalin::testing::X11Session session;
    AppInstallation installation;
    vantrel::ipc::testing::ChildProcess* application = nullptr;
    bool ready = false;
};

void WindowOpenedToItsButtonOnTheStrip(benchmark::State& state)
{
    Running running;
    if (!running.ready) {
        state.SkipWithError("the window agent never answered");
        return;
    }
    std::vector<double> milliseconds;
    for (auto _ : state) {
        for (int run = 0; run < runs; ++run) {
            const std::string name = "Probe" + std::to_string(run);
            // Spread over the fallback poll's second, so that no run
            // begins just before a poll.
            std::this_thread::sleep_for(std::chrono::milliseconds(50 * run));
            if (!running.open(name)) {
                state.SkipWithError("the window did not open");
                return;
            }
            const auto opened = Clock::now();
            if (!tervalin::testing::eventually([&] { return stripSaid(*running.application, "\"" + name + "\""); },
                                               10s)) {
                state.SkipWithError("the strip never showed the window");
                return;
            }
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - opened).count());
        }
    }
    tervalin::bench::reportMilliseconds(state, milliseconds);
}
BENCHMARK(WindowOpenedToItsButtonOnTheStrip)->Iterations(1)->Unit(benchmark::kMillisecond);

void FocusMovedToTheActiveButtonOnTheStrip(benchmark::State& state)
{
    Running running;
    const std::vector<std::string> names{"FocusA", "FocusB", "FocusC"};
    for (const std::string& name : names) {
        if (!running.ready || !running.open(name)) {
            state.SkipWithError("the session did not come up");
            return;
        }
    }
    if (!tervalin::testing::eventually([&] { return stripSaid(*running.application, "\"FocusC\" (Active)"); }, 10s)) {
        state.SkipWithError("the strip never showed the windows");
        return;
    }
    auto& connection = *running.session.connection();
    std::vector<double> milliseconds;
    for (auto _ : state) {
        for (int run = 0; run < runs; ++run) {
            const std::string& name = names[static_cast<std::size_t>(run) % names.size()];
            const auto window = running.session.state().findClient(name);
            if (!window) {
                state.SkipWithError("a window went away");
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50 * (run % 10)));
            const std::size_t from = running.application->errorLines().size();
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = *window;
            message.type = connection.atoms().get("_NET_ACTIVE_WINDOW");
            message.data.data32[0] = 2;
            message.data.data32[1] = XCB_CURRENT_TIME;
            const auto asked = Clock::now();
            xcb_send_event(connection.get(), 0, connection.root(),
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
            connection.flush();
            if (!tervalin::testing::eventually(
                    [&] { return stripSaid(*running.application, "\"" + name + "\" (Active)", from); }, 10s)) {
                state.SkipWithError("the strip never showed the focus");
                return;
            }
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
        }
    }
    tervalin::bench::reportMilliseconds(state, milliseconds);
}
BENCHMARK(FocusMovedToTheActiveButtonOnTheStrip)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
