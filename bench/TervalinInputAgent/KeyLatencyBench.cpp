// SPDX-License-Identifier: GPL-3.0-or-later
// Added latency per key of the input agent on a real X server (Xvfb with
// openbox): the time from a key press to the moment a client window receives
// it, without the agent and with the built agent running, in Windows mode:
//   - passedThroughKey: A, which no rule names (the agent only watches it),
//     with the recommended (smart) profile;
//   - passedThroughKeyFullSwap: the same in Full swap, where the agent holds
//     back every key with Control or with Super;
//   - remappedChord: Control+C in Full swap, which the agent holds back and
//     rewrites into Super+C, Control held throughout as a user holds it;
//   - replayedChord: Alt+Left, which the agent holds back (it steers the
//     switcher while one is open) and lets pass unchanged.
// The "chords" counter is how many chords the agent holds back in that
// configuration, and "grabs" how many passive grabs the X server keeps for
// them, as it counts them: it walks through them all at every key press.
// Each is typed on XTest's own keyboard (keyboard:0), as scripts type, and on
// the X server's own keyboard (keyboard:1), as a user types. Each
// iteration times one press; the counters give the median and the 90th
// percentile in microseconds, for the runs with the agent the ratio of their
// median to the run without it, and per key (press and release) the CPU time
// the X server and the agent spent and how often the agent's threads were
// switched in.
//
//   build/default/bench/TervalinInputAgentKeyLatencyBench

#include "AgentSession.h"
#include "ProcessClock.h"

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Properties.h"
#include "Platform/X11/X11Reply.h"
#include "VantrelCore/Config/VantrelConfig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

using Clock = std::chrono::steady_clock;
using tervalin::testing::X11SessionInput;

// The receiving client: a window of its own on a connection of its own.
class ProbeWindow {
public:
    explicit ProbeWindow(const std::string& display) : connection_(platform::X11Connection::open(display))
    {
        xcb_connection_t* c = connection_->get();
        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection_->root(), 0, 0, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        platform::X11Properties(*connection_).setWindowClass(window, {"probe", "LatencyProbe"});
        xcb_map_window(c, window);
        connection_->flush();
    }

    // Waits for the press of `keycode`; false after a second without it.
    bool waitForPress(xcb_keycode_t keycode)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(1);
        while (Clock::now() < deadline) {
            auto event = next(std::chrono::milliseconds(50));
            if (event && (event->response_type & 0x7F) == XCB_KEY_PRESS &&
                reinterpret_cast<const xcb_key_press_event_t*>(event.get())->detail == keycode)
                return true;
        }
        return false;
    }

    // Takes events until none has come for a few milliseconds.
    void drain()
    {
        while (next(std::chrono::milliseconds(5))) {
        }
    }

private:
    platform::X11Reply<xcb_generic_event_t> next(std::chrono::milliseconds limit)
    {
        xcb_connection_t* c = connection_->get();
        if (auto event = platform::x11Reply(xcb_poll_for_event(c)))
            return event;
        pollfd entry{xcb_get_file_descriptor(c), POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(limit.count())) <= 0)
            return nullptr;
        return platform::x11Reply(xcb_poll_for_event(c));
    }

    std::shared_ptr<platform::X11Connection> connection_;
};

double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1))];
}

// Waits until the process has used next to no processor time for a tenth
// of a second (at most three seconds).
void waitUntilIdle(pid_t process)
{
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    auto last = ProcessClock::read(process);
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto now = ProcessClock::read(process);
        if ((now - last).cpuMicroseconds < 2000)
            return;
        last = now;
    }
}

// The medians without the agent, by case and keyboard, for the ratio of the
// runs with it.
std::map<std::pair<std::string, int>, double>& medianWithoutAgent()
{
    static std::map<std::pair<std::string, int>, double> medians;
    return medians;
}

// The modifier held throughout (none: 0) and the key pressed each time.
struct Keys {
    std::uint32_t held = 0;
    std::uint32_t key = 0;
};

void measure(benchmark::State& state, const std::string& name, Keys keys,
             vantrel::core::KeyboardMode mode = vantrel::core::KeyboardMode::smart)
{
    const int device = static_cast<int>(state.range(0));
    const bool withAgent = state.range(1) != 0;
    tervalin::input_agent::testing::AgentSession session;
    auto config = vantrel::core::VantrelConfig::recommendedWindowsMode();
    config.keyboard.mode = mode;
    session.writeConfig(config);
    ProbeWindow probe(session.x11().display());
    if (!session.x11().waitForActiveClass("LatencyProbe")) {
        state.SkipWithError("the probe window did not become active");
        return;
    }
    if (withAgent)
        session.startAgent();
    auto& keyboard = session.x11().input();
    keyboard.useKeyboard(device == 0 ? X11SessionInput::Keyboard::xtest : X11SessionInput::Keyboard::server);
    const xcb_keycode_t key = keyboard.keycode(keys.key);
    const xcb_keycode_t held = keys.held != 0 ? keyboard.keycode(keys.held) : 0;
    // The first key of a keyboard that did not type last makes every client
    // read the keymap again, and the agent hold its keys back anew: that
    // settles before the first press.
    keyboard.tap(XKB_KEY_Shift_L);
    const pid_t server = session.x11().serverProcess();
    const pid_t agent = withAgent ? session.agent().pid() : 0;
    waitUntilIdle(server);
    if (withAgent)
        waitUntilIdle(agent);
    if (held != 0)
        keyboard.pressKeycode(held);
    probe.drain();

    const auto serverBefore = ProcessClock::read(server);
    const auto agentBefore = withAgent ? ProcessClock::read(agent) : ProcessClock{};
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        keyboard.pressKeycode(key);
        if (!probe.waitForPress(key)) {
            state.SkipWithError("the press did not arrive");
            break;
        }
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        state.SetIterationTime(elapsed.count());
        samples.push_back(elapsed.count() * 1e6);
        keyboard.releaseKeycode(key);
        probe.drain();
    }
    const auto serverSpent = ProcessClock::read(server) - serverBefore;
    const auto agentSpent = withAgent ? ProcessClock::read(agent) - agentBefore : ProcessClock{};
    if (held != 0)
        keyboard.releaseKeycode(held);

    const double keysTyped = std::max<double>(1, static_cast<double>(samples.size()));
    const double median = percentile(samples, 0.5);
    state.counters["median_us"] = median;
    state.counters["p90_us"] = percentile(samples, 0.9);
    state.counters["server_cpu_us"] = serverSpent.cpuMicroseconds / keysTyped;
    if (!withAgent) {
        medianWithoutAgent()[{name, device}] = median;
        return;
    }
    state.counters["agent_cpu_us"] = agentSpent.cpuMicroseconds / keysTyped;
    state.counters["agent_switches"] = static_cast<double>(agentSpent.switches) / keysTyped;
    state.counters["chords"] = session.heldBackChords();
    state.counters["grabs"] = session.x11().state().passiveGrabsOfProcess(agent);
    if (auto without = medianWithoutAgent().find({name, device}); without != medianWithoutAgent().end() &&
                                                                   without->second > 0)
        state.counters["ratio"] = median / without->second;
}

void passedThroughKey(benchmark::State& state) { measure(state, "passedThroughKey", {0, XKB_KEY_a}); }
void passedThroughKeyFullSwap(benchmark::State& state)
{
    measure(state, "passedThroughKeyFullSwap", {0, XKB_KEY_a}, vantrel::core::KeyboardMode::swap);
}
void remappedChord(benchmark::State& state)
{
    measure(state, "remappedChord", {XKB_KEY_Control_L, XKB_KEY_c}, vantrel::core::KeyboardMode::swap);
}
void replayedChord(benchmark::State& state) { measure(state, "replayedChord", {XKB_KEY_Alt_L, XKB_KEY_Left}); }

void configure(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"keyboard", "agent"})
        ->ArgsProduct({{0, 1}, {0, 1}})
        ->Iterations(400)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

BENCHMARK(passedThroughKey)->Apply(configure);
BENCHMARK(passedThroughKeyFullSwap)->Apply(configure);
BENCHMARK(remappedChord)->Apply(configure);
BENCHMARK(replayedChord)->Apply(configure);

} // namespace

BENCHMARK_MAIN();
